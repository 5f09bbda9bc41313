// Starts the real Calmora under WebKitWebDriver on the current (virtual)
// display, with its own data folder, and reads its windows through X11 tools.
import { execFile, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { Driver, Session, waitFor } from "./webdriver.mjs";

export const binary = resolve(import.meta.dirname, "../../build/calmora");
const run = promisify(execFile);

export async function x(tool, ...args) {
  const { stdout } = await run(tool, args);
  return stdout;
}

/** The top-level windows of the app's process `pid`, as `App.windows` describes them. */
export async function windowsOf(pid) {
  const ids = (await x("xdotool", "search", "--all", "--pid", String(pid), "--name", "Calmora$").catch(() => ""))
    .split("\n")
    .filter(Boolean);
  const found = [];
  for (const id of ids) {
    const info = await x("xwininfo", "-id", id).catch(() => "");
    const props = await x("xprop", "-id", id).catch(() => "");
    if (!props.includes("WM_CLASS")) continue;
    found.push({
      id,
      mapped: /Map State: IsViewable/.test(info),
      title: /_NET_WM_NAME\(UTF8_STRING\) = "(.*)"/.exec(props)?.[1] ?? null,
      width: Number(/Width: (\d+)/.exec(info)?.[1]),
      height: Number(/Height: (\d+)/.exec(info)?.[1]),
      x: Number(/Absolute upper-left X: +(-?\d+)/.exec(info)?.[1]),
      y: Number(/Absolute upper-left Y: +(-?\d+)/.exec(info)?.[1]),
      props,
    });
  }
  return found;
}

export class App {
  /** `prepare(home)` may lay out files first and answer the XDG_CONFIG_HOME to use; `env` adds to the
   *  environment (another session bus, for one). */
  static async launch({ prepare, env: extra = {} } = {}) {
    // The display may have had no input for minutes (earlier suites): a session would then start
    // out paused for inactivity. A nudge of the pointer is input like a user's.
    await x("xdotool", "mousemove_relative", "--", "1", "1");
    await x("xdotool", "mousemove_relative", "--", "-1", "-1");
    const home = mkdtempSync(join(tmpdir(), "calmora-e2e-"));
    const configHome = prepare ? prepare(home) : join(home, "config");
    const env = { ...process.env, ...extra, XDG_CONFIG_HOME: configHome };
    const driver = await Driver.start(env);
    const session = await Session.create(driver, binary);
    const app = new App(driver, session, home, env);
    await waitFor(() => session.execute("return document.readyState === 'complete' && !!window.__CALMORA__"), {
      what: "the page",
    });
    app.pid = await waitFor(
      async () => {
        const out = await x("pgrep", "-n", "-f", `^${binary}`).catch(() => "");
        return Number(out.trim()) || 0;
      },
      { what: "the app process" },
    );
    return app;
  }

  constructor(driver, session, home, env) {
    this.driver = driver;
    this.session = session;
    this.home = home;
    this.env = env;
  }

  /** Invokes a command from the page: {ok, value} or {ok: false, error}. */
  invoke(command, args) {
    return this.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__CALMORA__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error && error.message) }));`,
      [command, args],
    );
  }

  /** Starts collecting an event's payloads in the page. */
  collect(event) {
    return this.session.execute(
      `const [name] = arguments;
       window.__seen = window.__seen || {};
       window.__seen[name] = [];
       window.__CALMORA__.listen(name, (payload) => window.__seen[name].push(payload));`,
      [event],
    );
  }

  /** Marks the first-run introduction as seen in the stored preferences and reloads the page, so
   *  that the main layout shows. */
  async skipIntroduction() {
    const db = "sqlite:calmora.db";
    const stored = await waitFor(
      async () => {
        const rows = await this.invoke("plugin:sql|select", {
          db,
          query: "SELECT value FROM kv WHERE key = 'desktop.prefs'",
          values: [],
        });
        return rows.ok && rows.value.length === 1 ? rows.value[0].value : null;
      },
      { what: "the stored preferences" },
    );
    const written = await this.invoke("plugin:sql|execute", {
      db,
      query: "UPDATE kv SET value = $1 WHERE key = 'desktop.prefs'",
      values: [JSON.stringify({ ...JSON.parse(stored), introSeen: true })],
    });
    if (!written.ok) throw new Error(`could not mark the introduction as seen: ${written.error}`);
    await this.session.execute("location.reload();");
    await waitFor(() => this.session.execute("return !!document.querySelector('nav.rail');"), { what: "the main layout" });
  }

  seen(event) {
    return this.session.execute("return (window.__seen || {})[arguments[0]] || [];", [event]);
  }

  /** Our top-level windows: [{id, title, mapped, width, height}]; the main window's title carries the time
   *  left while a session runs ("0:49 · Calmora"). */
  windows() {
    return windowsOf(this.pid);
  }

  async mainWindow() {
    return waitFor(async () => (await this.windows()).find((w) => /minimum size: 720 by 560/.test(w.props)), {
      what: "the main window",
    });
  }

  async activeWindowId() {
    const out = await x("xprop", "-root", "_NET_ACTIVE_WINDOW");
    const hex = /# (0x[0-9a-f]+)/.exec(out)?.[1];
    return hex ? Number.parseInt(hex, 16) : 0;
  }

  /** Runs the program a second time in the same desktop session. */
  secondStart(...args) {
    try {
      execFileSync(binary, args, { env: this.env, stdio: "ignore", timeout: 15000 });
      return 0;
    } catch (error) {
      return error.status ?? -1;
    }
  }

  /** Ends the app at once, as a crash or a power cut would (SIGKILL); its data folder stays for the next
   *  start (`App.launch({ prepare: () => app.env.XDG_CONFIG_HOME })`), and `home` is then the caller's to remove. */
  async kill() {
    process.kill(this.pid, "SIGKILL");
    await waitFor(
      () => {
        try {
          process.kill(this.pid, 0);
          return false;
        } catch {
          return true;
        }
      },
      { timeoutMs: 5000, what: "the app to die" },
    );
    this.driver.stop();
  }

  /** Ends the app and waits until it is gone: a next start must not find it
   *  still holding the single-instance name. */
  async close() {
    await this.session.delete();
    this.driver.stop();
    const alive = () => {
      try {
        process.kill(this.pid, 0);
        return true;
      } catch {
        return false;
      }
    };
    const signal = (name) => {
      try {
        process.kill(this.pid, name);
      } catch {
        // Already ended.
      }
    };
    signal("SIGTERM");
    await waitFor(() => !alive(), { timeoutMs: 5000, what: "the app to end" }).catch(() => {
      signal("SIGKILL");
      return waitFor(() => !alive(), { timeoutMs: 5000, what: "the app to be killed" });
    });
    rmSync(this.home, { recursive: true, force: true });
  }
}
