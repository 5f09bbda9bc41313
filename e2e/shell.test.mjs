// The real application under Xvfb + openbox + a D-Bus session, driven through
// WebKitWebDriver.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, binary, x } from "./lib/app.mjs";
import { TrayMenu } from "./lib/tray.mjs";
import { waitFor } from "./lib/webdriver.mjs";

describe("the desktop shell", () => {
  let app;
  before(async () => {
    app = await App.launch();
    await app.skipIntroduction();
  });
  after(async () => {
    await app?.close();
  });

  it("opens the main window with its settings and keeps the interstitial hidden", async () => {
    const main = await app.mainWindow();
    assert.equal(main.mapped, true);
    assert.equal(main.width, 960);
    assert.equal(main.height, 680);
    assert.match(main.props, /WM_CLASS\(STRING\) = "calmora", "Calmora"/);
    assert.match(main.props, /_NET_WM_NAME\(UTF8_STRING\) = "Calmora"/);
    assert.doesNotMatch(main.props, /SKIP_TASKBAR/);
    for (const action of ["MAXIMIZE_HORZ", "MINIMIZE", "CLOSE", "RESIZE"]) {
      assert.match(main.props, new RegExp(`_NET_WM_ACTION_${action}`));
    }
    assert.ok(Math.abs(main.x + main.width / 2 - 800) <= 20, `centred horizontally (x=${main.x})`);
    const others = (await app.windows()).filter((w) => w.id !== main.id && w.mapped);
    assert.deepEqual(others, [], "the interstitial window starts hidden");
  });

  it("shows the interstitial full screen, on top, outside the taskbar, and hides it", async () => {
    const shown = await app.invoke("set_interstitial_visible", { visible: true });
    assert.deepEqual(shown, { ok: true, value: null });
    const main = await app.mainWindow();
    const interstitial = await waitFor(
      async () => (await app.windows()).find((w) => w.id !== main.id && w.mapped && /FULLSCREEN/.test(w.props)),
      { what: "the interstitial window" },
    );
    assert.equal(interstitial.width, 1600);
    assert.equal(interstitial.height, 1000);
    assert.match(interstitial.props, /_NET_WM_STATE_ABOVE/);
    assert.match(interstitial.props, /_NET_WM_STATE_SKIP_TASKBAR/);
    assert.match(interstitial.props, /WM_CLASS\(STRING\) = "calmora", "Calmora"/);
    // Only moving is offered (no resize, minimise, maximise or close); without decorations.
    assert.match(interstitial.props, /_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x3, 0x4, 0x0,/);
    await x("wmctrl", "-i", "-c", interstitial.id);
    await new Promise((r) => setTimeout(r, 300));
    assert.ok(
      (await app.windows()).some((w) => w.id === interstitial.id && w.mapped),
      "closing is refused",
    );

    assert.deepEqual(await app.invoke("set_interstitial_visible", { visible: false }), { ok: true, value: null });
    await waitFor(async () => !(await app.windows()).some((w) => w.id === interstitial.id && w.mapped), {
      what: "the interstitial to hide",
    });
    assert.deepEqual(await app.invoke("set_interstitial_visible", { visible: false }), { ok: true, value: null });
  });

  it("keeps the block screen's page in the main page's web process, which loads the app's page extension", async () => {
    const children = (await x("pgrep", "-P", String(app.pid))).trim().split("\n");
    const names = await Promise.all(children.map(async (pid) => (await x("cat", `/proc/${pid}/comm`)).trim()));
    const webProcesses = children.filter((_pid, index) => names[index] === "WebKitWebProces");
    assert.equal(webProcesses.length, 1);
    const maps = await readFile(`/proc/${webProcesses[0]}/maps`, "utf8");
    assert.ok(maps.includes(join(dirname(binary), "page-extensions/libcalmora-page.so")), "the page extension is loaded");
  });

  it("loads no OpenGL driver into its own process when there is no GPU to paint with", async () => {
    const gpu = (await x("ls", "/dev/dri").catch(() => "")).split("\n").some((name) => name.startsWith("renderD"));
    if (gpu) return;
    const maps = await readFile(`/proc/${app.pid}/maps`, "utf8");
    assert.doesNotMatch(maps, /libEGL_mesa|libGLX_mesa|_dri\.so|libLLVM/);
    // The web process still gets its EGL display, and the page is painted.
    assert.equal(await app.session.execute("return document.visibilityState;"), "visible");
  });

  it("tells the page it is hidden while its window is minimised, hidden or covered", async () => {
    const visibility = () => app.session.execute("return document.visibilityState;");
    const becomes = (state, what) => waitFor(async () => (await visibility()) === state, { what: `the page ${what}` });
    const main = await app.mainWindow();
    let cover = null;
    try {
      const ways = [
        ["minimised", () => x("xdotool", "windowminimize", main.id)],
        ["hidden", () => app.invoke("plugin:window|hide", {})],
        [
          "covered",
          async () => {
            cover = spawn("xmessage", ["-title", "Cover", "-geometry", "1600x1000+0+0", "cover"], { stdio: "ignore" });
            const [id] = (await x("xdotool", "search", "--sync", "--name", "^Cover$")).trim().split("\n");
            await x("wmctrl", "-i", "-r", id, "-b", "add,fullscreen");
            await x("wmctrl", "-i", "-a", id);
          },
        ],
      ];
      for (const [way, hide] of ways) {
        await becomes("visible", `visible before it is ${way}`);
        await hide();
        await becomes("hidden", `hidden while ${way}`);
        cover?.kill();
        await app.invoke("plugin:window|show", {});
        await app.invoke("plugin:window|unminimize", {});
        await app.invoke("plugin:window|set_focus", {});
        await becomes("visible", `visible again after being ${way}`);
      }
    } finally {
      cover?.kill();
    }
  });

  it("senses the foreground window and the idle time for the page", async () => {
    const main = await app.mainWindow();
    await app.invoke("plugin:window|set_focus", {});
    await waitFor(async () => (await app.activeWindowId()) === Number(main.id), { what: "the main window in front" });
    const answer = await app.invoke("active_window", {});
    assert.deepEqual(answer, { ok: true, value: { app: "Calmora", title: "Calmora", pid: app.pid } });
    await x("xdotool", "mousemove_relative", "--", "1", "1");
    const idle = await app.invoke("idle_seconds", {});
    assert.equal(idle.ok, true);
    assert.equal(typeof idle.value, "number");
    assert.ok(idle.value >= 0 && idle.value < 5, `idle ${idle.value}`);
    assert.deepEqual(await app.invoke("lan_firewall_status", {}), { ok: true, value: "allowed" }, "no firewall runs here");
    const permissions = await app.invoke("permission_status", {});
    const version = (await x(binary, "--version")).trim().replace(/^Calmora /, "");
    assert.deepEqual(permissions, {
      ok: true,
      value: {
        platform: "linux",
        accessibility: true,
        screenRecording: true,
        version,
        siteBlockingMode: "ownedFiles",
        sensing: {
          desktop: "x11",
          foregroundWindow: true,
          windowTitles: true,
          idleTime: true,
          closeTabs: true,
          minimize: true,
        },
      },
    });
  });

  it("answers every call in a long run of them, the ones that carry the collection's padding too", async () => {
    const failures = await app.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       (async () => {
         const failed = [];
         for (let i = 0; i < 301; i++) {
           const call = i % 2 === 0 ? ["idle_seconds", {}] : ["set_tray_title", { text: "0:" + i }];
           try {
             const answer = await window.__CALMORA__.invoke(...call);
             if (call[0] === "idle_seconds" && typeof answer !== "number") failed.push(i + ": " + answer);
           } catch (error) {
             failed.push(i + ": " + String(error && error.message));
           }
         }
         return failed;
       })().then(done);`,
      [],
    );
    assert.deepEqual(failures, []);
  });

  it("rejects unknown commands and bad arguments with a text", async () => {
    assert.deepEqual(await app.invoke("no_such_command", {}), {
      ok: false,
      error: "command no_such_command not found",
    });
    const bad = await app.invoke("set_interstitial_visible", { visible: true, minimizeBehind: "yes" });
    assert.equal(bad.ok, false);
    assert.match(bad.error, /`minimizeBehind`.*`set_interstitial_visible`/);
    const negative = await app.invoke("set_block_policy", { apps: [], domains: [], endsAt: -1, strict: false });
    assert.equal(negative.ok, false);
    assert.match(negative.error, /`endsAt`/);
    const missing = await app.invoke("set_tray_title", {});
    assert.match(missing.error, /`text`/);
    assert.equal((await app.invoke("set_tray_title", { text: "Deep · 24:59" })).ok, true);
  });

  it("asks the page instead of closing the main window", async () => {
    // With no session the page quits on a close request; with one running it keeps the window.
    await x("xdotool", "key", "ctrl+shift+s");
    await waitFor(() => app.session.execute("return document.querySelector('.focus-page')?.dataset.state === 'running';"), {
      what: "a running session",
    });
    await app.collect("calmora://close-requested");
    const main = await app.mainWindow();
    await x("wmctrl", "-i", "-c", main.id);
    await waitFor(async () => (await app.seen("calmora://close-requested")).length === 1, {
      what: "calmora://close-requested",
    });
    assert.deepEqual(await app.seen("calmora://close-requested"), [null]);
    assert.equal((await app.mainWindow()).mapped, true);
    await x("xdotool", "key", "ctrl+shift+e");
    await waitFor(() => app.session.execute("return document.querySelector('.focus-page')?.dataset.state === 'done';"), {
      what: "the session to end",
    });
  });

  it("sends the global shortcuts to the page as commands", async () => {
    await app.collect("calmora://command");
    await x("xdotool", "key", "ctrl+shift+p");
    await x("xdotool", "key", "ctrl+shift+r");
    await waitFor(async () => (await app.seen("calmora://command")).length === 2, { what: "two commands" });
    assert.deepEqual(await app.seen("calmora://command"), ["pause", "resume"]);
  });

  it("hands a second start over to the running instance", async () => {
    const main = await app.mainWindow();
    assert.deepEqual(await app.invoke("plugin:window|hide", {}), { ok: true, value: null });
    await waitFor(async () => !(await app.mainWindow()).mapped, { what: "the main window to hide" });

    assert.equal(app.secondStart("--resume"), 0);
    await new Promise((r) => setTimeout(r, 700));
    assert.equal((await app.mainWindow()).mapped, false, "a second start with --resume changes nothing");

    assert.equal(app.secondStart(), 0);
    await waitFor(async () => (await app.mainWindow()).mapped, { what: "the main window to come back" });
    await waitFor(async () => (await app.activeWindowId()) === Number(main.id), { what: "the main window focused" });
  });

  it('registers its indicator "calmora" and shows the tray title', async () => {
    const menu = await TrayMenu.find(app.pid);
    const tree = await x("gdbus", "introspect", "--session", "--dest", menu.owner, "--object-path", "/", "--recurse");
    const path = /node (\/[^ ]*) \{(?:(?!\bnode \/)[\s\S])*?interface org\.kde\.StatusNotifierItem/.exec(tree)?.[1];
    assert.ok(path, "an object with the StatusNotifierItem interface");
    const property = (name) =>
      x(
        "gdbus",
        "call",
        "--session",
        "--dest",
        menu.owner,
        "--object-path",
        path,
        "--method",
        "org.freedesktop.DBus.Properties.Get",
        "org.kde.StatusNotifierItem",
        name,
      );
    assert.match(await property("Id"), /'calmora'/);
    assert.equal((await app.invoke("set_tray_title", { text: "Deep · 12:00 left" })).ok, true);
    await waitFor(async () => /Deep · 12:00 left/.test(await property("Title")), { what: "the tray title" });
  });

  it("serves only its own bundle and stays on its own origin", async () => {
    const statuses = await app.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       Promise.all(["/", "/index.html", "/nope.js", "/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/assets/"]
         .map((path) => fetch(path).then((r) => r.status, () => "error"))).then(done);`,
    );
    assert.deepEqual(statuses, [200, 200, 404, 404, 404, 404]);
    const csp = await app.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       fetch("/index.html").then((r) => done(r.headers.get("content-security-policy")));`,
    );
    assert.match(csp, /script-src 'self'/);
    assert.match(csp, /connect-src 'self' http:\/\/127\.0\.0\.1:\* ws:\/\/127\.0\.0\.1:\*/);
    assert.equal(await app.session.execute("return window.open('calmora://localhost/index.html') === null;"), true);
    await app.session.execute("window.location.href = 'http://127.0.0.1:9/elsewhere';");
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await app.session.url(), "calmora://localhost/index.html");
  });
});
