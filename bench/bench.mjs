// Benchmarks of the real app, run on the virtual display by `make bench`:
//  1. page → native round trip of active_window + idle_seconds vs the same X11 reads in C++;
//  2. cold start to the main window's first paint vs a bare WebKitGTK window with the same page;
//  3. resident memory of all app processes after start;
//  4. CPU and memory of the whole app in each state of a running session vs a bare WebKitGTK clock
//     (session_cost.mjs);
//  5. with --only beside, each app process's own memory over a running session beside the web process
//     of bare WebKitGTK windows with the app's page settings (memory_beside.mjs).
//
//   node bench/bench.mjs [--only foundation|session|memory|beside] [--period SECONDS] [--long SECONDS] [--env NAME=VALUE]…
// --period is the sampling time per state (60 s), --long the running session (of the app started
// without WebDriver) over which the memory trend is taken (600 s), --env adds a variable to the app's
// environment only. --only memory takes only that trend (an hour's: --long 3600).
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { App, binary } from "../e2e/lib/app.mjs";
import { waitFor } from "../e2e/lib/webdriver.mjs";
import { besideText, memoryBeside } from "./memory_beside.mjs";
import { rss } from "./processes.mjs";
import { costTable, memoryText, memoryTrend, sessionCost } from "./session_cost.mjs";

const root = resolve(import.meta.dirname, "..");
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];

async function roundTrip() {
  const app = await App.launch();
  try {
    const times = await app.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       (async () => {
         const host = window.__CALMORA__;
         // The page's clock is coarse (about 1 ms), so each sample is the mean of a batch of 20.
         const times = [];
         for (let batch = 0; batch < 105; batch++) {
           const start = performance.now();
           for (let i = 0; i < 20; i++) {
             await Promise.all([host.invoke("active_window", {}), host.invoke("idle_seconds", {})]);
           }
           if (batch >= 5) times.push(((performance.now() - start) * 1000) / 20);
         }
         return times;
       })().then(done);`,
    );
    times.sort((a, b) => a - b);
    const direct = JSON.parse(execFileSync(join(root, "build/bench/bench_sensing"), ["1000"], { encoding: "utf8" }));
    return { median_us: percentile(times, 50), p99_us: percentile(times, 99), direct };
  } finally {
    await app.close();
  }
}

function painted(windowId) {
  // An xwd dump of the window; painted once it shows more than the background.
  const dump = execFileSync("xwd", ["-id", windowId, "-silent"], { maxBuffer: 64 << 20 });
  const header = dump.readUInt32BE(0);
  const colours = new Set();
  for (let i = header + 1024; i < dump.length && colours.size < 4; i += 4 * 97) colours.add(dump.readUInt32BE(i));
  return colours.size >= 3;
}

async function coldStart(command, args, className, env) {
  const started = performance.now();
  const child = spawn(command, args, { env, stdio: "ignore" });
  try {
    const id = await waitFor(() => execFileSync("xdotool", ["search", "--onlyvisible", "--classname", `^${className}$`], { encoding: "utf8" }).trim().split("\n")[0], { intervalMs: 5, what: className });
    await waitFor(() => painted(id), { intervalMs: 5, timeoutMs: 20000, what: `${className} painted` });
    const ms = performance.now() - started;
    await new Promise((r) => setTimeout(r, 1500));
    return { ms, rssKb: rss(child.pid) };
  } finally {
    child.kill();
    await new Promise((r) => child.once("exit", r));
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function foundation() {
  const trip = await roundTrip();
  const runs = { app: [], bare: [] };
  for (let i = 0; i < 5; i++) {
    const home = mkdtempSync(join(tmpdir(), "calmora-bench-"));
    const env = { ...process.env, XDG_CONFIG_HOME: home };
    runs.app.push(await coldStart(binary, [], "calmora", env));
    runs.bare.push(await coldStart(join(root, "build/bench/bare_webview"), [join(root, "ui/dist")], "bare", env));
    rmSync(home, { recursive: true, force: true });
  }
  const appStart = median(runs.app.map((r) => r.ms));
  const bareStart = median(runs.bare.map((r) => r.ms));
  const report = {
    roundTrip: {
      page_median_us: Math.round(trip.median_us), // medians and p99 of 20-call batch means
      page_p99_us: Math.round(trip.p99_us),
      direct_median_us: trip.direct.median_us,
      direct_p99_us: trip.direct.p99_us,
      ratio_median: +(trip.median_us / trip.direct.median_us).toFixed(1),
    },
    coldStart: { app_ms: Math.round(appStart), bare_ms: Math.round(bareStart), ratio: +(appStart / bareStart).toFixed(2) },
    memory: {
      app_rss_mb: +(median(runs.app.map((r) => r.rssKb)) / 1024).toFixed(1),
      bare_rss_mb: +(median(runs.bare.map((r) => r.rssKb)) / 1024).toFixed(1),
    },
  };
  return report;
}

const { values: options } = parseArgs({
  options: {
    only: { type: "string" },
    period: { type: "string", default: "60" },
    long: { type: "string", default: "600" },
    env: { type: "string", multiple: true, default: [] },
  },
});
if (![undefined, "foundation", "session", "memory", "beside"].includes(options.only)) {
  throw new Error(`--only takes foundation, session, memory or beside, not ${options.only}`);
}
const env = Object.fromEntries(
  options.env.map((pair) => {
    const at = pair.indexOf("=");
    if (at < 1) throw new Error(`--env takes NAME=VALUE, not ${pair}`);
    return [pair.slice(0, at), pair.slice(at + 1)];
  }),
);
if (options.only === undefined || options.only === "foundation") console.log(JSON.stringify(await foundation(), null, 2));
if (options.only === "memory") {
  const trend = await memoryTrend({ longSec: Number(options.long), env });
  console.log(JSON.stringify(trend, null, 2));
  console.log(memoryText(trend));
}
if (options.only === "beside") {
  const result = await memoryBeside({ longSec: Number(options.long) });
  console.log(JSON.stringify(result, null, 2));
  console.log(besideText(result));
}
if (options.only === undefined || options.only === "session") {
  const result = await sessionCost({ periodSec: Number(options.period), longSec: Number(options.long), env });
  console.log(JSON.stringify(result, null, 2));
  console.log(costTable(result));
}
