// A focus session from start to end in the real application: the start screen, the block screen
// over a window titled like a blocked site, pause and resume, ending early at "firm", a session that
// completes by itself and is stored in calmora.db, and the close prompt.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, x } from "./lib/app.mjs";
import { NotificationServer } from "./lib/notifications.mjs";
import { appstreamScreenshot, buttonNamed, click, clickButton, openSettings, pageText, screenshot, type } from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

const focusState = (app) => app.session.execute("return document.querySelector('.focus-page')?.dataset.state ?? null;");

async function waitForState(app, state, timeoutMs = 10000) {
  await waitFor(async () => (await focusState(app)) === state, { what: `the ${state} view`, timeoutMs });
}

async function ready(app) {
  await waitFor(() => app.session.execute("return !!document.querySelector('.start-row .primary:not([disabled])');"), {
    what: "the start screen",
  });
}

function processAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

function databaseRows(app, query) {
  const file = join(app.env.XDG_CONFIG_HOME, "app.calmora.desktop", "calmora.db");
  return x("sqlite3", "-json", file, query).then((out) => (out.trim() ? JSON.parse(out) : []));
}

describe("a focus session in the real app", () => {
  let app;
  before(async () => {
    app = await App.launch();
    await app.skipIntroduction();
    await ready(app);
  });
  after(async () => {
    await app?.close();
  });

  it("starts from the start screen and shows the running view", async () => {
    await screenshot(app, "start");
    await appstreamScreenshot(app, "start-screen");
    await type(app, ".intention", "Write the e2e test");
    await clickButton(app, "Begin focus");
    await waitForState(app, "running");
    assert.equal(await pageText(app, ".running .heading"), "Write the e2e test");
    assert.match(await pageText(app, ".badge"), /Firm · blocking on/);
    // The glow's strength is a colour in its gradient: a colour the engine did not take would leave no glow.
    const glow = await app.session.execute("return getComputedStyle(document.querySelector('.running .glow')).backgroundImage;");
    assert.match(glow, /^radial-gradient\(/);
  });

  it("puts the block screen over a window titled like a blocked site and takes it down on Back to focus", async () => {
    await app.collect("calmora://interstitial");
    const blocked = spawn("xmessage", ["-title", "Funny cats - YouTube", "-geometry", "600x200+100+100", "cats"], {
      env: app.env,
      stdio: "ignore",
    });
    try {
      // xmessage does not name its process on its window; the sensing needs that to see it.
      const [id] = (await x("xdotool", "search", "--sync", "--name", "Funny cats")).trim().split("\n");
      await x("xprop", "-id", id, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", String(blocked.pid));
      await x("wmctrl", "-i", "-a", id);
      const main = await app.mainWindow();
      const shownAt = Date.now();
      const interstitial = await waitFor(
        async () => (await app.windows()).find((w) => w.id !== main.id && w.mapped && /FULLSCREEN/.test(w.props)),
        { what: "the block screen", timeoutMs: 6000 },
      );
      assert.ok(Date.now() - shownAt < 4000, "within two ticks of the window coming to the front");
      assert.equal(interstitial.width, 1600);
      const [payload] = await waitFor(async () => (await app.seen("calmora://interstitial")).filter(Boolean));
      assert.equal(payload.pattern, "youtube");
      assert.equal(payload.title, "Funny cats - YouTube");
      assert.equal(payload.intention, "Write the e2e test");

      const handles = await app.session.command("GET", "/window/handles");
      const mainHandle = await app.session.command("GET", "/window");
      const other = handles.find((handle) => handle !== mainHandle);
      assert.ok(other, "the block screen's page is reachable");
      await app.session.command("POST", "/window", { handle: other });
      await waitFor(() => app.session.execute("return !!document.querySelector('.block__heading');"), {
        what: "the block screen's page",
      });
      assert.equal(await pageText(app, ".block__heading"), "Not right now.");
      assert.equal(await pageText(app, ".block__pill s"), "youtube");
      assert.equal(await pageText(app, ".block__app"), "in Xmessage");
      const pattern = await app.session.execute(
        "return getComputedStyle(document.querySelector('.block__backdrop'), '::after').backgroundImage;",
      );
      assert.equal(pattern.match(/linear-gradient\(/g)?.length, 2, pattern);
      await screenshot(app, "block");
      await clickButton(app, "Back to focus");
      await app.session.command("POST", "/window", { handle: mainHandle });
      await waitFor(async () => !(await app.windows()).some((w) => w.id === interstitial.id && w.mapped), {
        what: "the block screen to go",
      });
    } finally {
      blocked.kill();
    }
  });

  it("pauses and resumes", async () => {
    await app.invoke("plugin:window|set_focus", {});
    await screenshot(app, "running");
    await clickButton(app, "Pause");
    await waitFor(async () => (await pageText(app, ".ring__caption")) === "Paused", { what: "the pause" });
    await clickButton(app, "Resume");
    await waitFor(async () => (await pageText(app, ".ring__caption")) === "Remaining", { what: "the resume" });
  });

  it("steps the running ring without frames in between or port messages, with motion full or reduced", async () => {
    // Over 3 s: how often the arc stepped, how often the countdown's digits rewrote a text (a text changed
    // in place keeps WebKit's display link running for frames after the repaint), every animation in the
    // running view that ran meanwhile (those of its elements' ::before and ::after included), and the
    // messages posted to a MessagePort, which WebKit passes through its network process: the page's
    // renders must post none.
    const watchRing = () =>
      app.session.executeAsync(`const done = arguments[arguments.length - 1];
        const arc = document.querySelector('.running .ring__arc');
        let steps = 0;
        const observer = new MutationObserver(() => { steps += 1; });
        observer.observe(arc, { attributes: true, attributeFilter: ['stroke-dashoffset'] });
        let textChanges = 0;
        const texts = new MutationObserver((records) => { textChanges += records.length; });
        texts.observe(document.querySelector('.running .ring__big'), { characterData: true, subtree: true });
        const post = MessagePort.prototype.postMessage;
        let portMessages = 0;
        MessagePort.prototype.postMessage = function (...message) { portMessages += 1; return post.apply(this, message); };
        const animations = new Set();
        const sample = setInterval(() => {
          for (const animation of document.getAnimations()) {
            const target = animation.effect?.target;
            if (!target?.closest('.running')) continue;
            const what = animation.transitionProperty ?? animation.animationName;
            animations.add(target.getAttribute('class') + (animation.effect.pseudoElement ?? '') + ': ' + what);
          }
        }, 20);
        setTimeout(() => {
          clearInterval(sample);
          observer.disconnect();
          texts.disconnect();
          MessagePort.prototype.postMessage = post;
          done({ steps, textChanges, animations: [...animations], portMessages });
        }, 3000);`);
    const chooseMotion = async (label, attribute) => {
      await openSettings(app);
      await app.session.execute(
        `[...document.querySelectorAll("[role=radiogroup][aria-label=Motion] [role=radio]")]
           .find((option) => option.textContent.trim() === arguments[0]).click();`,
        [label],
      );
      await waitFor(
        async () => (await app.session.execute("return document.documentElement.dataset.motion ?? null;")) === attribute,
        {
          what: `motion ${label}`,
        },
      );
      await app.session.execute("document.querySelector(\"button[aria-label='Close settings']\").click();");
      await waitFor(async () => !(await app.session.execute("return !!document.querySelector('[role=dialog]');")), {
        what: "the settings dialog to close",
      });
    };
    try {
      for (const [label, attribute] of [
        ["Full", "full"],
        ["Reduced", "reduced"],
      ]) {
        await chooseMotion(label, attribute);
        const { steps, textChanges, animations, portMessages } = await watchRing();
        assert.ok(steps >= 1, `the arc did not step in 3 s with motion ${label}`);
        assert.equal(textChanges, 0, `the countdown's digits rewrote their text with motion ${label}`);
        assert.deepEqual(animations, [], `with motion ${label}`);
        assert.equal(portMessages, 0, `port messages with motion ${label}`);
      }
    } finally {
      await chooseMotion("System", null);
    }
  });

  it("ends early at firm once the word is typed", async () => {
    await clickButton(app, "End early…");
    await waitFor(() => app.session.execute("return !!document.querySelector('#firm-end-word');"), {
      what: "the firm end dialog",
    });
    assert.equal(await buttonNamed(app, "End session"), false);
    await type(app, "#firm-end-word", " Stop ");
    await clickButton(app, "End session");
    await waitForState(app, "done");
    assert.equal(await pageText(app, ".done .heading"), "Session ended");
    await screenshot(app, "done");
    await waitFor(async () => (await databaseRows(app, "SELECT status FROM sessions")).length === 1, {
      what: "the ended session's row",
    });
    assert.deepEqual(await databaseRows(app, "SELECT status, intention FROM sessions"), [
      { status: "ended_early", intention: "Write the e2e test" },
    ]);
    await clickButton(app, "Done");
    await waitForState(app, "idle");
  });

  it("asks before closing during a session and hides the window on Keep running", async () => {
    await clickButton(app, "Begin focus");
    await waitForState(app, "running");
    const main = await app.mainWindow();
    await x("wmctrl", "-i", "-c", main.id);
    await waitFor(() => buttonNamed(app, "Keep running"), { what: "the close prompt" });
    assert.equal(await pageText(app, "#close-title"), "A session is still running");
    assert.equal(
      await pageText(app, "#close-text"),
      "Keep it running in the background? You can reopen Calmora from its icon in the system tray.",
    );
    assert.equal(await buttonNamed(app, "End session and quit"), true);
    await screenshot(app, "close-prompt");
    // A WebDriver click waits for the window to settle, which a hidden window never does; press it from the page.
    await app.session.execute(
      `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Keep running").click();`,
    );
    await waitFor(async () => !(await app.mainWindow()).mapped, { what: "the window to hide" });
    assert.equal(app.secondStart(), 0);
    await waitFor(async () => (await app.mainWindow()).mapped, { what: "the window to come back" });
    assert.equal(await focusState(app), "running");
  });

  it("ends the session, saves it and quits on End session and quit", async () => {
    const main = await app.mainWindow();
    await x("wmctrl", "-i", "-c", main.id);
    await waitFor(() => buttonNamed(app, "End session and quit"), { what: "the close prompt" });
    await app.session.execute(
      `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "End session and quit").click();`,
    );
    await waitFor(() => !processAlive(app.pid), { what: "the app to quit" });
    const rows = await databaseRows(app, "SELECT status FROM sessions ORDER BY started_at_utc");
    assert.deepEqual(rows, [{ status: "ended_early" }, { status: "ended_early" }]);
  });
});

describe("a locked one-minute session across a restart of the real app", () => {
  let app;
  let killed;
  let notices;
  before(async () => {
    notices = await NotificationServer.start();
    app = await App.launch();
    await app.skipIntroduction();
    await ready(app);
  });
  after(async () => {
    await app?.close();
    if (killed) rmSync(killed.home, { recursive: true, force: true });
    notices?.stop();
  });

  const keptSession = async (target) => {
    const [row] = await databaseRows(target, "SELECT value FROM kv WHERE key = 'desktop.activeSession'");
    return row ? JSON.parse(row.value) : undefined;
  };
  const mainTitle = async (target) => (await target.mainWindow()).title;

  const title = "comes back after a kill, completes while hidden with a desktop notice, and is stored once";
  it(title, { timeout: 150000 }, async () => {
    const prefs = await app.invoke("plugin:sql|select", {
      db: "sqlite:calmora.db",
      query: "SELECT value FROM kv WHERE key = 'desktop.prefs'",
      values: [],
    });
    const oneMinute = {
      ...JSON.parse(prefs.value[0].value),
      lastPlannedMin: 1,
      lastEnvironment: "rapid",
      level: "locked",
      strictMode: true,
    };
    await app.invoke("plugin:sql|execute", {
      db: "sqlite:calmora.db",
      query: "UPDATE kv SET value = $1 WHERE key = 'desktop.prefs'",
      values: [JSON.stringify(oneMinute)],
    });
    await app.session.execute("location.reload();");
    await ready(app);
    await x("xdotool", "key", "ctrl+shift+s");
    await waitForState(app, "running");
    await waitFor(async () => /^0:[0-5]\d · Calmora$/.test(await mainTitle(app)), {
      what: "the time left in the window's title",
    });
    const kept = await waitFor(() => keptSession(app), { what: "the session kept in the store" });
    assert.equal(kept.locked, true);

    // Gone without a word, as in a crash or a power cut, and started again.
    await new Promise((settled) => setTimeout(settled, 2000));
    killed = app;
    await app.kill();
    app = await App.launch({ prepare: () => killed.env.XDG_CONFIG_HOME });
    await waitForState(app, "running");
    assert.match(await pageText(app, ".badge"), /Locked · can’t be ended/);
    const ringLabel = await app.session.execute(
      "return document.querySelector('.running [role=img]').getAttribute('aria-label');",
    );
    const left = Number(/^0:(\d\d) remaining$/.exec(ringLabel)?.[1]);
    assert.ok(left > 0 && left < 58, `the countdown goes on from where it was (${ringLabel})`);
    await waitFor(async () => /^0:[0-5]\d · Calmora$/.test(await mainTitle(app)), { what: "the title after the restart" });
    const policy = JSON.parse(readFileSync(join(app.env.XDG_CONFIG_HOME, "app.calmora.desktop", "block_policy.json"), "utf8"));
    assert.equal(policy.strict, true);
    assert.ok(Math.abs(policy.endsAt - (kept.startedAt + 60_000)) < 2000, "the block ends at the planned end");
    await screenshot(app, "running-after-restart");

    await app.invoke("plugin:window|hide", {});
    await waitFor(async () => !(await app.mainWindow()).mapped, { what: "the window to hide" });
    const notice = await waitFor(() => notices.received.find((n) => n.summary.startsWith("Session complete")), {
      what: "the session-end notification on the bus",
      timeoutMs: 75000,
    });
    assert.equal(notice.summary, "Session complete · 1 min of Rapid focus");
    assert.equal(notice.appName, "Calmora");
    assert.ok(notice.actions.includes("default"), "opening the notification is its default action");
    await waitFor(async () => (await app.mainWindow()).mapped, { what: "the window to come forward" });
    await waitForState(app, "done");
    assert.equal(await pageText(app, ".done .heading"), "Session complete");
    assert.match(await pageText(app, ".done .notes"), /Calmora was not running from \d\d:\d\d to \d\d:\d\d/);
    await screenshot(app, "done-after-restart");

    await clickButton(app, "Journey");
    await waitFor(() => app.session.execute("return document.querySelectorAll('.journey-session').length === 1;"), {
      what: "the session once in the history",
    });
    notices.invoke(notice.id);
    await waitFor(
      () => app.session.execute("return document.querySelector('.rail__page[aria-current=page]')?.textContent === 'Focus';"),
      { what: "the done view after opening the notification" },
    );
    await waitForState(app, "done");

    await waitFor(async () => (await databaseRows(app, "SELECT status FROM sessions")).length === 1, {
      what: "the completed session's row",
    });
    const [row] = await databaseRows(app, "SELECT status, planned_sec, total_sec, environment, sensor_degraded FROM sessions");
    assert.deepEqual(row, { status: "completed", planned_sec: 60, total_sec: 60, environment: "rapid", sensor_degraded: 1 });
    await waitFor(async () => (await keptSession(app)) === undefined, { what: "the kept session to be forgotten" });
  });

  it("quits when the window is closed with no session running", async () => {
    const main = await app.mainWindow();
    await x("wmctrl", "-i", "-c", main.id);
    await waitFor(() => !processAlive(app.pid), { what: "the app to quit" });
  });
});
