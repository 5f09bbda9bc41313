// The Shield page and the settings dialog in the real app: the health card reads the real
// permission status and checks the installed browsers, a rule added in the editor is stored in
// the database, and settings open from the rail with the program's version in their footer.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, binary, x } from "./lib/app.mjs";
import { clickButton, openSettings, pageText, screenshot, type } from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

function databaseRows(app, query) {
  const file = join(app.env.XDG_CONFIG_HOME, "app.calmora.desktop", "calmora.db");
  return x("sqlite3", "-json", file, query).then((out) => (out.trim() ? JSON.parse(out) : []));
}

const chipOk = (app, label) =>
  app.session.execute(
    `const chip = [...document.querySelectorAll(".shield-health__chip")].find((c) => c.textContent.startsWith(arguments[0]));
     return chip ? chip.hasAttribute("data-ok") : null;`,
    [label],
  );

describe("the Shield page and settings in the real app", () => {
  let app;
  before(async () => {
    app = await App.launch();
    await app.skipIntroduction();
  });
  after(async () => {
    await app?.close();
  });

  it("shows the protection of this computer and stores a new block rule", async () => {
    await clickButton(app, "Shield");
    await waitFor(() => app.session.execute("return !!document.querySelector('.shield-health__chip');"), {
      what: "the health card",
    });
    await waitFor(async () => (await chipOk(app, "App detection")) === true, { what: "app detection reported" });
    assert.equal(await chipOk(app, "Paired device"), false);
    assert.match(
      await pageText(app, ".shield-health__note"),
      /Running from the build folder: the set-up makes the browsers' policy files yours/,
    );

    await type(app, "input[placeholder='+ Add a site or app']", "news.example.org\uE007");
    await waitFor(
      async () =>
        (await databaseRows(app, "SELECT pattern FROM rules WHERE kind = 'block'")).some(
          (row) => row.pattern === "news.example.org",
        ),
      { what: "the rule in the database" },
    );
    assert.equal(
      await app.session.execute("return document.querySelector('input[placeholder=\"+ Add a site or app\"]').value;"),
      "",
    );
    await screenshot(app, "shield");
  });

  it("checks the installed browsers on request and says when", async () => {
    await clickButton(app, "Check now");
    await waitFor(async () => /^Last checked at /.test(await pageText(app, ".shield-health__checked")), {
      what: "the browser check",
      timeoutMs: 120000,
    });
    const rows = await app.session.execute(
      "return [...document.querySelectorAll('.shield-health__browser-list li')].map((li) => li.textContent);",
    );
    // Debian's chromium and firefox-esr are installed here; without the set-up neither has our files.
    const setUp = await chipOk(app, "Site blocking");
    for (const browser of ["Chromium", "Firefox"]) {
      const row = rows.find((text) => text.startsWith(browser));
      assert.ok(row, `${browser} in ${JSON.stringify(rows)}`);
      if (!setUp) assert.equal(row, `${browser}Not set up`);
    }
  });

  it("opens settings from the rail", async () => {
    await openSettings(app);
    assert.match(await pageText(app, ".phone-card__status"), /No phone is connected/);
    const version = (await x(binary, "--version")).trim();
    assert.equal(await pageText(app, ".settings__footer p:last-child"), version);
    await new Promise((settled) => setTimeout(settled, 400));
    await screenshot(app, "settings");
  });

  it("keeps the stored idle minutes for what is not a whole number of minutes from 1 to 120, and lists the shortcuts", async () => {
    const field = "input.settings-number";
    const found = await app.session.command("POST", "/element", { using: "css selector", value: field });
    await app.session.command("POST", `/element/${found["element-6066-11e4-a52e-4f735466cecf"]}/clear`, {});
    await type(app, field, "-3");
    await waitFor(
      async () =>
        /^Enter whole minutes from 1 to 120\. It stays at 5 until then\.$/.test(
          (await pageText(app, ".settings-number-field__hint")) ?? "",
        ),
      { what: "the note on the minutes" },
    );
    await app.session.execute("document.querySelector('.settings-keys').scrollIntoView({ block: 'center' });");
    await new Promise((settled) => setTimeout(settled, 300));
    await screenshot(app, "settings-keyboard");
    const stored = await databaseRows(app, "SELECT value FROM kv WHERE key = 'desktop.prefs'");
    assert.equal(JSON.parse(stored[0].value).idleMinutes, 5);
    assert.match(await pageText(app, "dl.settings-keys:last-of-type"), /^Ctrl\+Shift\+SStart a session/);
  });

  it("counts no paired device once this computer has linked itself for pairing", async () => {
    await clickButton(app, "Pair a phone");
    await waitFor(async () => /^\d{3} \d{3}$/.test((await pageText(app, "[data-testid='pairing-code']")) ?? ""), {
      what: "the pairing code",
    });
    await app.session.execute("document.querySelector('.settings__close').click();");
    await waitFor(async () => !(await app.session.execute("return !!document.querySelector('[role=dialog]');")), {
      what: "the settings to close",
    });
    await clickButton(app, "Focus");
    await clickButton(app, "Shield");
    await waitFor(
      () =>
        app.session.execute(
          `const chip = [...document.querySelectorAll(".shield-health__chip")].find((c) => c.textContent.startsWith("Paired device"));
         return !!chip && !chip.hasAttribute("data-pending");`,
        ),
      { what: "the paired-device check" },
    );
    assert.equal(await chipOk(app, "Paired device"), false);
  });
});
