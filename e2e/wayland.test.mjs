// The real app on a headless sway (Wayland): sensing reads sway, not the X display that is also
// there; a session starts, and a window titled like a blocked site brings the block screen.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chownSync, chmodSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, x } from "./lib/app.mjs";
import { clickButton } from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

const probeWindow = resolve(import.meta.dirname, "../build/tests/platform/probe_window");
const nobody = 65534;

/** sway, headless, as the unprivileged user (it refuses root), with its own runtime folder. */
async function startSway() {
  const folder = mkdtempSync(join(tmpdir(), "calmora-sway-"));
  const runtime = join(folder, "runtime");
  const home = join(folder, "home");
  const config = join(folder, "config");
  mkdirSync(runtime);
  mkdirSync(home);
  writeFileSync(config, "xwayland disable\n");
  if (process.getuid() === 0) for (const path of [folder, runtime, home, config]) chownSync(path, nobody, nobody);
  chmodSync(runtime, 0o700);
  const asUser = process.getuid() === 0 ? ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] : [];
  const [program, ...args] = [...asUser, "sway", "-c", config];
  const sway = spawn(program, args, {
    env: {
      PATH: process.env.PATH,
      HOME: home,
      XDG_RUNTIME_DIR: runtime,
      WLR_BACKENDS: "headless",
      WLR_LIBINPUT_NO_DEVICES: "1",
      WLR_RENDERER: "pixman",
    },
    stdio: "ignore",
  });
  const socketNamed = (prefix) =>
    readdirSync(runtime).find((name) => name.startsWith(prefix) && statSync(join(runtime, name)).isSocket());
  await waitFor(() => socketNamed("sway-ipc.") && socketNamed("wayland-"), { what: "sway" });
  const env = {
    XDG_RUNTIME_DIR: runtime,
    WAYLAND_DISPLAY: socketNamed("wayland-"),
    SWAYSOCK: join(runtime, socketNamed("sway-ipc.")),
    XDG_SESSION_TYPE: "wayland",
    XDG_CURRENT_DESKTOP: "sway",
    GDK_BACKEND: "wayland",
    NO_AT_BRIDGE: "1",
  };
  const stop = () => {
    sway.kill();
    rmSync(folder, { recursive: true, force: true });
  };
  return { env, stop };
}

/** Every window in sway's tree, with the workspace it sits on. */
async function swayWindows(env) {
  const tree = JSON.parse(await x("swaymsg", "-s", env.SWAYSOCK, "-t", "get_tree", "-r"));
  const found = [];
  const walk = (node, workspace) => {
    const here = node.type === "workspace" ? node.name : workspace;
    if ((node.type === "con" || node.type === "floating_con") && node.pid) found.push({ ...node, workspace: here });
    for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) walk(child, here);
  };
  walk(tree, null);
  return found;
}

describe("the real app on sway", () => {
  let sway;
  let app;
  before(async () => {
    assert.ok(existsSync(probeWindow), "build the native tests first (probe_window)");
    sway = await startSway();
    app = await App.launch({ env: sway.env });
    await app.skipIntroduction();
    await waitFor(() => app.session.execute("return !!document.querySelector('.start-row .primary:not([disabled])');"), {
      what: "the start screen",
    });
  });
  after(async () => {
    await app?.close();
    sway?.stop();
  });

  it("reports sway's capabilities and sees its own window through sway", async () => {
    const permissions = await app.invoke("permission_status", {});
    assert.equal(permissions.ok, true);
    assert.deepEqual(permissions.value.sensing, {
      desktop: "sway",
      foregroundWindow: true,
      windowTitles: true,
      idleTime: true,
      closeTabs: false,
      minimize: true,
    });
    const front = await waitFor(async () => (await app.invoke("active_window", {})).value, { what: "a window in front" });
    assert.equal(front.pid, app.pid);
  });

  it("brings the block screen over a window titled like a blocked site", async () => {
    await app.collect("calmora://interstitial");
    await clickButton(app, "Begin focus");
    await waitFor(
      async () =>
        (await app.session.execute("return document.querySelector('.focus-page')?.dataset.state ?? null;")) === "running",
      {
        what: "the running view",
      },
    );
    const blocked = spawn(probeWindow, ["Funny cats - YouTube"], {
      env: { ...process.env, ...sway.env },
      stdio: ["pipe", "ignore", "ignore"],
    });
    try {
      const payload = await waitFor(async () => (await app.seen("calmora://interstitial")).find(Boolean), {
        what: "the block screen's payload",
        timeoutMs: 8000,
      });
      assert.equal(payload.pattern, "youtube");
      assert.equal(payload.title, "Funny cats - YouTube");
      const shown = await waitFor(
        async () => (await swayWindows(sway.env)).find((w) => w.pid === app.pid && w.fullscreen_mode > 0 && w.visible),
        { what: "the block screen full screen on sway" },
      );
      assert.ok(shown);
      const behind = (await swayWindows(sway.env)).find((w) => w.pid === blocked.pid);
      assert.equal(behind?.workspace, "__i3_scratch", "the blocked window is minimised behind it (sway's scratchpad)");
    } finally {
      blocked.kill();
    }
  });
});
