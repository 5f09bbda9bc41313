// The page's database through the shell's SQL plugin, with a good and a bad data folder.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { App } from "./lib/app.mjs";
import { answerSaveDialog } from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

describe("the database plugin in the real app", () => {
  it("opens calmora.db with its schema and round-trips values", async () => {
    const app = await App.launch();
    try {
      const db = { db: "sqlite:calmora.db" };
      assert.deepEqual(await app.invoke("plugin:sql|load", db), { ok: true, value: "sqlite:calmora.db" });
      const upsert = "INSERT INTO kv (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
      assert.equal((await app.invoke("plugin:sql|execute", { ...db, query: upsert, values: ["a", "1"] })).ok, true);
      assert.equal((await app.invoke("plugin:sql|execute", { ...db, query: upsert, values: ["a", "2"] })).ok, true);
      const selectA = { ...db, query: "SELECT * FROM kv WHERE key = 'a'", values: [] };
      assert.deepEqual(await app.invoke("plugin:sql|select", selectA), {
        ok: true,
        value: [{ key: "a", value: "2" }],
      });
      const broken = await app.invoke("plugin:sql|select", { ...db, query: "SELEC nonsense", values: [] });
      assert.equal(broken.ok, false);
      assert.match(broken.error, /syntax error/);
    } finally {
      await app.close();
    }
  });

  it("starts with an unusable data folder and says what failed", async () => {
    const app = await App.launch({
      prepare: (home) => {
        const notAFolder = join(home, "config-file");
        writeFileSync(notAFolder, "a file where the configuration folder should be");
        return notAFolder;
      },
    });
    try {
      assert.equal((await app.mainWindow()).mapped, true);
      const opened = await app.invoke("plugin:sql|load", { db: "sqlite:calmora.db" });
      assert.equal(opened.ok, false);
      assert.match(opened.error, /cannot create the data folder .*config-file/);
    } finally {
      await app.close();
    }
  });
});

describe("saving a file the user chose", () => {
  it("writes only to the path picked in the save dialog", { timeout: 90000 }, async () => {
    const app = await App.launch();
    try {
      const target = join(app.home, "calmora-week-2025-03-03.pdf");
      const refused = await app.invoke("plugin:fs|write_file", { path: target, data: "JVBERg==" });
      assert.equal(refused.ok, false);
      assert.match(refused.error, /not allowed/);

      await app.session.execute(
        `window.__saved = null;
         window.__CALMORA__.invoke("plugin:dialog|save", { defaultPath: "calmora-week-2025-03-03.pdf" })
           .then((path) => { window.__saved = { path }; }, (error) => { window.__saved = { error: String(error) }; });`,
      );
      await answerSaveDialog(app, target);
      const saved = await waitFor(() => app.session.execute("return window.__saved;"), { what: "the dialog's answer" });
      assert.deepEqual(saved, { path: target });

      const written = await app.invoke("plugin:fs|write_file", { path: target, data: "JVBERi0xLjQK" });
      assert.deepEqual(written, { ok: true, value: null });
      assert.equal(readFileSync(target, "utf8"), "%PDF-1.4\n");
      const elsewhere = await app.invoke("plugin:fs|write_file", { path: `${target}.other`, data: "JVBERg==" });
      assert.equal(elsewhere.ok, false);
    } finally {
      await app.close();
    }
  });
});
