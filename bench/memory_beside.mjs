// The app's memory trend beside WebKit's own: while the app runs a session (as `memoryTrend` does),
// two bare WebKitGTK windows run next to it with the engine and painting settings the app gives its
// pages, one showing a text that changes once a second and one a page that never changes. The app's
// processes and the references' web processes are compared by their anonymous memory, which another
// process mapping the same libraries does not move (their Pss it does, so no Pss is given here). The
// ticking page allocates so little that its collector runs only now and then: its growth is mostly
// garbage not yet collected, so it is no floor for the app, whose collector runs every few seconds.
import { spawn } from "node:child_process";
import { join, resolve } from "node:path";
import { waitFor } from "../e2e/lib/webdriver.mjs";
import { x } from "../e2e/lib/app.mjs";
import { memoryOfTree } from "./processes.mjs";
import { growthPerHour, memoryTrend, ownGrowthText, signed } from "./session_cost.mjs";

const root = resolve(import.meta.dirname, "..");

// What the app sets for its own web processes on a display without a GPU (its script engine
// settings, painting without compositing, no OpenGL); its allocator's scavenger period it sets from
// inside and is not repeated here.
const APP_PAGE_SETTINGS = {
  JSC_useBaselineJIT: "false",
  JSC_useDFGJIT: "false",
  JSC_numberOfGCMarkers: "1",
  WEBKIT_DISABLE_COMPOSITING_MODE: "1",
  GDK_GL: "disable",
};

const REFERENCES = ["ticking", "still"];

function webProcessOf(pid) {
  return memoryOfTree(pid).find(({ name }) => name.startsWith("WebKitWebProces"));
}

/** Runs `memoryTrend` over `longSec` beside the two references; answers each one's growth per hour. */
export async function memoryBeside({ longSec = 600 } = {}) {
  const children = REFERENCES.map((page) =>
    spawn(join(root, "build/bench/bare_webview"), [join(root, "bench/pages", page)], {
      env: { ...process.env, ...APP_PAGE_SETTINGS },
      stdio: "ignore",
    }),
  );
  const points = REFERENCES.map(() => []);
  let timer = null;
  try {
    await waitFor(() => children.every((child) => webProcessOf(child.pid)), {
      what: "the references' web processes",
      timeoutMs: 30000,
    });
    await waitFor(
      async () =>
        (await x("xdotool", "search", "--onlyvisible", "--classname", "^bare$").catch(() => "")).trim().split("\n").length === 2,
      {
        what: "the references' windows",
        timeoutMs: 30000,
      },
    );
    const started = performance.now();
    const sample = () => {
      const seconds = (performance.now() - started) / 1000;
      children.forEach((child, index) => {
        const web = webProcessOf(child.pid);
        if (web) points[index].push([seconds, web.anonymousKb]);
      });
    };
    sample();
    timer = setInterval(sample, Math.max(5, Math.min(30, longSec / 20)) * 1000);
    const trend = await memoryTrend({ longSec });
    sample();
    // Over the same window as the app's figures: its last `runSeconds`, from 30 s in.
    const from = (performance.now() - started) / 1000 - trend.runSeconds + 30;
    const references = REFERENCES.map((page, index) => ({
      page,
      miBPerHour: +growthPerHour(points[index].filter(([t]) => t >= from)).toFixed(2),
    }));
    return { runSeconds: trend.runSeconds, app: trend.ownGrowth, references };
  } finally {
    if (timer !== null) clearInterval(timer);
    for (const child of children) child.kill();
    await Promise.all(
      children.map((child) => new Promise((done) => (child.exitCode === null ? child.once("exit", done) : done()))),
    );
  }
}

/** The figures of `memoryBeside` as a sentence. */
export function besideText(result) {
  const references = result.references.map(({ page, miBPerHour }) => `${page} ${signed(miBPerHour)}`).join(", ");
  return (
    `Over ${result.runSeconds} s of a running session: ${ownGrowthText(result.app)} ` +
    `Beside it, the web process of a bare WebKitGTK window with the app's page settings, per hour: ${references} MiB.`
  );
}
