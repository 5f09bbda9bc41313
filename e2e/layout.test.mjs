// The real app in the smallest and the default window, in both schemes, on a desktop whose session
// bus has no StatusNotifier watcher (so no tray shows the icon): the introduction says why its
// button waits, the focus-mode list stays inside the window, Today's titles keep their words, a page
// opens from the rail at its top, and the close prompt says how to come back without a tray.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { after, before, describe, it } from "node:test";
import { App, x } from "./lib/app.mjs";
import { buttonNamed, clickButton, pageText, screenshot, startScreenReady, waitForFocusState } from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

const SIZES = [
  [960, 680],
  [720, 560],
];

/** A session bus of its own, with nothing on it but what the app brings. */
async function privateBus() {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  const address = await new Promise((found, failed) => {
    createInterface({ input: daemon.stdout }).once("line", found);
    daemon.once("exit", () => failed(new Error("dbus-daemon ended")));
  });
  return { address, stop: () => daemon.kill() };
}

async function resize(app, width, height) {
  const main = await app.mainWindow();
  await x("wmctrl", "-i", "-r", main.id, "-e", `0,-1,-1,${width},${height}`);
  await waitFor(async () => (await app.session.execute("return [innerWidth, innerHeight].join('x');")) === `${width}x${height}`, {
    what: `the window at ${width}×${height}`,
  });
}

/** The element's box, and whether it lies wholly inside the window. */
function placement(app, css) {
  return app.session.execute(
    `const box = document.querySelector(arguments[0])?.getBoundingClientRect();
     if (!box) return null;
     return { top: box.top, bottom: box.bottom, left: box.left, right: box.right,
              inside: box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth };`,
    [css],
  );
}

describe("small windows on a desktop without a tray", () => {
  let bus;
  let app;
  before(async () => {
    bus = await privateBus();
    app = await App.launch({ env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
  });
  after(async () => {
    await app?.close();
    bus?.stop();
  });

  it("says beside the waiting 'I understand' what it waits for", async () => {
    await clickButton(app, "Continue");
    for (const [width, height] of SIZES) {
      await resize(app, width, height);
      assert.equal(await buttonNamed(app, "I understand"), false);
      const hint = await placement(app, "#intro-waiting");
      assert.ok(hint?.inside, `the reason shows at ${width}×${height}: ${JSON.stringify(hint)}`);
      assert.equal(await pageText(app, "#intro-waiting"), "Tick “Got it” to continue");
      await screenshot(app, `introduction-setup-${width}`);
    }
    await clickButton(app, "Tick “Got it” to continue");
    await waitFor(() => app.session.execute("return document.activeElement?.classList.contains('intro-acknowledge');"), {
      what: "the focus on Got it",
    });
  });

  it("opens the focus-mode list inside the window", async () => {
    await app.skipIntroduction();
    await startScreenReady(app);
    for (const [width, height] of SIZES) {
      await resize(app, width, height);
      await app.session.execute("document.querySelector('.picker__button').click();");
      await waitFor(() => app.session.execute("return !!document.querySelector('.picker__popup [role=listbox]');"), {
        what: "the focus-mode list",
      });
      await new Promise((settled) => setTimeout(settled, 200));
      const list = await placement(app, ".picker__popup");
      assert.ok(list.inside, `the list at ${width}×${height} lies inside the window: ${JSON.stringify(list)}`);
      await screenshot(app, `focus-mode-list-${width}`);
      await app.session.execute("document.querySelector('.picker__button').click();");
    }
  });

  it("keeps Today's titles whole and opens each page from the rail at its top", async () => {
    // An hour ago, or the start of today when that was yesterday: the card shows today's sessions.
    const startOfToday = new Date().setHours(0, 0, 0, 0);
    const startedAt = new Date(Math.max(Date.now() - 3600_000, startOfToday)).toISOString();
    const written = await app.invoke("plugin:sql|execute", {
      db: "sqlite:calmora.db",
      query:
        "INSERT INTO sessions VALUES ('0123456789abcdef0123456789abcdef', NULL, 'desktop', 'desktop-e2e', $1, $2, " +
        "1500, 1500, 0, '[]', '[]', 'deep', 'Draft the chapter outline', NULL, 100, 'completed', 'observed', 0, 3, $2)",
      values: [startedAt, new Date(Date.parse(startedAt) + 1500_000).toISOString()],
    });
    assert.ok(written.ok, written.error);
    await app.session.execute("location.reload();");
    await startScreenReady(app);
    for (const [width, height] of SIZES) {
      await resize(app, width, height);
      await clickButton(app, "Shield");
      const title = await waitFor(
        () =>
          app.session.execute(
            `const title = document.querySelector(".schedule-today__text strong");
             const whole = title && title.scrollHeight <= title.clientHeight + 1 && title.scrollWidth <= title.clientWidth + 1;
             return title && { text: title.textContent, whole };`,
          ),
        { what: "today's session" },
      );
      assert.deepEqual(title, { text: "Draft the chapter outline", whole: true }, `at ${width}×${height}`);
      await screenshot(app, `shield-${width}`);
      await app.session.execute("document.querySelector('main.content').scrollTop = 500;");
      await clickButton(app, "Journey");
      assert.equal(await app.session.execute("return document.querySelector('main.content').scrollTop;"), 0);
      await clickButton(app, "Focus");
    }
  });

  it("says how to reopen Calmora when no tray shows its icon", async () => {
    assert.deepEqual(await app.invoke("tray_available", {}), { ok: true, value: false });
    await resize(app, 960, 680);
    await clickButton(app, "Begin focus");
    await waitForFocusState(app, "running");
    await x("wmctrl", "-i", "-c", (await app.mainWindow()).id);
    await waitFor(() => buttonNamed(app, "Keep running"), { what: "the close prompt" });
    assert.equal(
      await pageText(app, "#close-text"),
      "Keep it running in the background? This desktop shows no tray icon, so reopen Calmora from the app grid or by starting it again.",
    );
    await screenshot(app, "close-prompt-without-tray");
  });
});
