// The tray menu of the real app, clicked over D-Bus as a panel would.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, it } from "node:test";
import { App, binary } from "./lib/app.mjs";
import { TrayMenu } from "./lib/tray.mjs";
import { waitFor } from "./lib/webdriver.mjs";

describe("the tray menu", () => {
  it("lists the seven entries, sends commands and opens the window", async () => {
    const app = await App.launch();
    try {
      const menu = await TrayMenu.find(app.pid);
      assert.deepEqual(
        (await menu.entries()).map((e) => e.label),
        ["Start session", "Pause", "Resume", "End session", "—", "Open Calmora", "Quit Calmora"],
      );
      await app.collect("calmora://command");
      for (const label of ["Start session", "Pause", "Resume", "End session"]) await menu.click(label);
      await waitFor(async () => (await app.seen("calmora://command")).length === 4, { what: "four commands" });
      assert.deepEqual(await app.seen("calmora://command"), ["start", "pause", "resume", "end"]);

      await app.invoke("plugin:window|hide", {});
      await waitFor(async () => !(await app.mainWindow()).mapped, { what: "the window to hide" });
      await menu.click("Open Calmora");
      await waitFor(async () => (await app.mainWindow()).mapped, { what: "the window to come back" });
    } finally {
      await app.close();
    }
  });

  it('quits at once with exit code 0 from "Quit Calmora"', async () => {
    const home = mkdtempSync(join(tmpdir(), "calmora-e2e-"));
    const child = spawn(binary, [], { env: { ...process.env, XDG_CONFIG_HOME: home }, stdio: "ignore" });
    const exited = new Promise((resolve) => child.once("exit", (code) => resolve(code)));
    try {
      const menu = await TrayMenu.find(child.pid);
      await menu.click("Quit Calmora");
      assert.equal(await exited, 0);
    } finally {
      child.kill();
      rmSync(home, { recursive: true, force: true });
    }
  });
});
