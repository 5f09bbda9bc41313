// The first start of the real app: the introduction shows in place of the layout, its steps lead
// to the phone card, and once finished it stays away after a restart.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, x } from "./lib/app.mjs";
import { buttonNamed, clickButton, screenshot } from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

async function storedPrefs(configHome) {
  const file = join(configHome, "app.calmora.desktop", "calmora.db");
  const out = await x("sqlite3", "-json", file, "SELECT value FROM kv WHERE key = 'desktop.prefs'").catch(() => "");
  return out.trim() ? JSON.parse(JSON.parse(out)[0].value) : null;
}

const layoutShown = (app) => app.session.execute("return !!document.querySelector('nav.rail');");

describe("the introduction in the real app", () => {
  let app;
  // Outside the app's own temporary home, which goes when the app is closed.
  const configHome = mkdtempSync(join(tmpdir(), "calmora-e2e-config-"));
  before(async () => {
    app = await App.launch({ prepare: () => configHome });
  });
  after(async () => {
    await app?.close();
    rmSync(configHome, { recursive: true, force: true });
  });

  it("leads through its three steps to the layout", async () => {
    await waitFor(() => buttonNamed(app, "Continue"), { what: "the first step" });
    assert.equal(await layoutShown(app), false);
    await clickButton(app, "Continue");
    await waitFor(() => app.session.execute("return !!document.querySelector('button[aria-label=\"Back\"]');"), {
      what: "the second step",
    });
    assert.equal(await buttonNamed(app, "I understand"), false);
    await clickButton(app, "Got it");
    await clickButton(app, "I understand");
    await waitFor(() => app.session.execute("return !!document.querySelector('.phone-card');"), { what: "the phone card" });
    await new Promise((settled) => setTimeout(settled, 400));
    await screenshot(app, "introduction-phone");
    await clickButton(app, "Start focusing");
    await waitFor(() => layoutShown(app), { what: "the layout" });
    await waitFor(async () => (await storedPrefs(configHome))?.introSeen === true, { what: "the stored preference" });
  });

  it("is not shown again on the next start", async () => {
    await app.close();
    app = await App.launch({ prepare: () => configHome });
    await waitFor(() => layoutShown(app), { what: "the layout" });
    assert.equal(await buttonNamed(app, "Continue"), false);
  });
});
