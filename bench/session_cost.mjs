// What the whole app costs while a session runs: CPU (utime + stime) and memory (Pss) of the app
// and the web and network processes it started, sampled from /proc in each state a session goes
// through, beside a bare WebKitGTK window whose text clock changes once a second. The memory of the
// app idle and over a long running session is taken from the app started without WebDriver.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { App, binary, windowsOf, x } from "../e2e/lib/app.mjs";
import { clickButton, startScreenReady, waitForFocusState } from "../e2e/lib/page.mjs";
import { waitFor } from "../e2e/lib/webdriver.mjs";
import { coreShare, memoryOfTree, pss, totalPssKb } from "./processes.mjs";

const root = resolve(import.meta.dirname, "..");
const SETTLE_MS = 4000;
const MIB = 1024;

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

/** Input like a user's, away from our windows, so that a long run never pauses for inactivity. */
async function nudge() {
  await x("xdotool", "mousemove", "0", "0");
  await x("xdotool", "mousemove_relative", "--", "1", "1");
}

async function settle() {
  await nudge();
  await pause(SETTLE_MS);
}

async function spawnWindow(title, geometry) {
  const child = spawn("xmessage", ["-title", title, "-geometry", geometry, title], { stdio: "ignore" });
  const [id] = (await x("xdotool", "search", "--sync", "--name", `^${title}$`)).trim().split("\n");
  // xmessage does not name its process on its window; the app's sensing needs that to see it.
  await x("xprop", "-id", id, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", String(child.pid));
  return { child, id };
}

async function closeWindow(window) {
  window.child.kill();
  await new Promise((done) => (window.child.exitCode === null ? window.child.once("exit", done) : done()));
}

/** The bare WebKitGTK clock: share of a core over `periodSec` and Pss once settled. */
async function bareClock(periodSec, env) {
  const child = spawn(join(root, "build/bench/bare_webview"), ["--clock"], { env, stdio: "ignore" });
  try {
    await waitFor(async () => (await x("xdotool", "search", "--onlyvisible", "--classname", "^bare$").catch(() => "")).trim(), {
      what: "the bare clock window",
      timeoutMs: 30000,
    });
    await settle();
    const memory = pss(child.pid);
    const share = await coreShare(child.pid, periodSec);
    return { share, pssKb: memory.totalKb };
  } finally {
    child.kill();
    await new Promise((done) => child.once("exit", done));
  }
}

/** Starts the app with the introduction seen and these preferences; `prepare` as `App.launch` takes it. */
async function launch(prefs, env, prepare) {
  // The app inherits the environment that the driver is started with.
  const saved = { ...process.env };
  Object.assign(process.env, env);
  let app;
  try {
    app = await App.launch({ prepare });
  } finally {
    for (const name of Object.keys(env)) {
      if (name in saved) process.env[name] = saved[name];
      else delete process.env[name];
    }
  }
  const db = "sqlite:calmora.db";
  const stored = await waitFor(async () => {
    const rows = await app.invoke("plugin:sql|select", { db, query: "SELECT value FROM kv WHERE key = 'desktop.prefs'", values: [] });
    return rows.ok && rows.value.length === 1 ? rows.value[0].value : null;
  }, { what: "the stored preferences" });
  const written = await app.invoke("plugin:sql|execute", {
    db,
    query: "UPDATE kv SET value = $1 WHERE key = 'desktop.prefs'",
    values: [JSON.stringify({ ...JSON.parse(stored), introSeen: true, ...prefs })],
  });
  if (!written.ok) throw new Error(`could not write the preferences: ${written.error}`);
  await app.session.execute("location.reload();");
  await startScreenReady(app);
  return app;
}

const visibility = (app) => app.session.execute("return document.visibilityState;");

async function startSession(app) {
  await clickButton(app, "Begin focus");
  await waitForFocusState(app, "running");
}

async function showMain(app) {
  await app.invoke("plugin:window|show", {});
  await app.invoke("plugin:window|unminimize", {});
  await app.invoke("plugin:window|set_focus", {});
  await waitFor(async () => (await visibility(app)) === "visible", { what: "the main page visible", timeoutMs: 5000 }).catch(() => {});
}

/** Waits (a while) for the page to report `state`; answers what it reports in the end. */
async function pageBecomes(app, state) {
  await waitFor(async () => (await visibility(app)) === state, { timeoutMs: 5000 }).catch(() => {});
  return visibility(app);
}

/**
 * Brings a window titled like a blocked site to the front; answers it, the block screen's window and
 * how long the block screen took to show. `pid` is the app's process, `mainId` its main window.
 */
async function blockScreenUp(pid, mainId) {
  const blocked = await spawnWindow("Funny cats - YouTube", "600x200+100+100");
  const started = performance.now();
  await x("wmctrl", "-i", "-a", blocked.id);
  const screen = await waitFor(
    async () => (await windowsOf(pid)).find((w) => w.id !== mainId && w.mapped && /FULLSCREEN/.test(w.props)),
    { what: "the block screen", timeoutMs: 10000, intervalMs: 20 },
  );
  return { ...blocked, screenId: screen.id, shownAfterMs: Math.round(performance.now() - started) };
}

async function blockScreenDown(app, blocked) {
  const main = await app.mainWindow();
  await app.invoke("plugin:event|emit", { event: "calmora://interstitial-answer", payload: "back" });
  await closeWindow(blocked);
  await waitFor(async () => !(await app.windows()).some((w) => w.id !== main.id && w.mapped), { what: "the block screen to go" });
}

/**
 * Memory of the app as a user runs it, without WebDriver: an automation session keeps memory in the
 * web process for every frame it paints (about 50 KiB a second while a running session is shown),
 * which no user's app does, so a long run under WebDriver measures the driver. The preferences are
 * written through one WebDriver start first; then the app starts on its own with them, its session
 * starts with its own shortcut, the block screen is brought up and answered from the keyboard once,
 * and the memory is sampled over `longSec` of the running session.
 */
async function memoryWithoutAutomation(prefs, longSec, env) {
  const home = mkdtempSync(join(tmpdir(), "calmora-bench-"));
  const configHome = join(home, "config");
  try {
    await (await launch(prefs, env, () => configHome)).close();
    const child = spawn(binary, [], { env: { ...process.env, ...env, XDG_CONFIG_HOME: configHome }, stdio: "ignore" });
    try {
      const main = await waitFor(
        async () => (await windowsOf(child.pid)).find((w) => w.mapped && /minimum size: 720 by 560/.test(w.props)),
        { what: "the main window", timeoutMs: 30000 },
      );
      await settle();
      const idle = pss(child.pid);
      await x("xdotool", "key", "ctrl+shift+s");
      await waitFor(async () => / · Calmora$/.test((await windowsOf(child.pid)).find((w) => w.id === main.id)?.title ?? ""), {
        what: "the session to start from its shortcut",
      });
      await settle();
      const blocked = await blockScreenUp(child.pid, main.id);
      await settle();
      // "Back to focus" has the keyboard focus on the block screen.
      await x("wmctrl", "-i", "-a", blocked.screenId);
      await x("xdotool", "key", "Return");
      await closeWindow(blocked);
      await waitFor(async () => !(await windowsOf(child.pid)).some((w) => w.id !== main.id && w.mapped), {
        what: "the block screen to go",
      });
      await x("wmctrl", "-i", "-a", main.id);
      await settle();
      const samples = [];
      const own = new Map();
      const started = performance.now();
      const sample = () => {
        const seconds = (performance.now() - started) / 1000;
        const processes = memoryOfTree(child.pid);
        samples.push([seconds, totalPssKb(processes)]);
        for (const { name, pid, anonymousKb } of processes) {
          if (!own.has(pid)) own.set(pid, { name, points: [] });
          own.get(pid).points.push([seconds, anonymousKb]);
        }
      };
      const step = Math.max(5, Math.min(30, longSec / 20));
      while ((performance.now() - started) / 1000 < longSec) {
        sample();
        await pause(step * 1000);
        await nudge();
      }
      sample();
      return { idle, samples, own };
    } finally {
      child.kill();
      await new Promise((done) => (child.exitCode === null ? child.once("exit", done) : done()));
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

const parts = (list) => list.map(({ name, kb }) => `${name} ${(kb / MIB).toFixed(1)}`).join(", ");

/** Least-squares slope of (seconds, KiB) pairs, in MiB per hour. */
export function growthPerHour(samples) {
  const n = samples.length;
  const meanT = samples.reduce((sum, [t]) => sum + t, 0) / n;
  const meanM = samples.reduce((sum, [, m]) => sum + m, 0) / n;
  let num = 0;
  let den = 0;
  for (const [t, m] of samples) {
    num += (t - meanT) * (m - meanM);
    den += (t - meanT) ** 2;
  }
  return den === 0 ? 0 : ((num / den) * 3600) / MIB;
}

/**
 * The least sample of each `windowSec` from 30 s in, with its time: the level under the short rises while
 * a padded bridge message's copies pass through the processes (`src/shell/page_script.cpp`).
 */
export function floorSamples(samples, windowSec = 300) {
  const floors = new Map();
  for (const [t, m] of samples) {
    if (t < 30) continue;
    const window = Math.floor((t - 30) / windowSec);
    const known = floors.get(window);
    if (!known || m < known[1]) floors.set(window, [t, m]);
  }
  return [...floors.values()];
}

/**
 * The memory of the app started on its own: idle, and over `longSec` of a running session after the
 * block screen, with the trend per hour and the samples it was taken from.
 */
export async function memoryTrend({ longSec = 600, env = {} } = {}) {
  const { idle, samples, own } = await memoryWithoutAutomation(
    { motion: "full", level: "firm", lastPlannedMin: Math.max(180, Math.ceil(longSec / 60) + 30), idleMinutes: 60 },
    longSec,
    env,
  );
  const growthMiBPerHour = +growthPerHour(samples).toFixed(2);
  const runStartMiB = +(samples[0][1] / MIB).toFixed(1);
  const trend = {
    idleMiB: +(idle.totalKb / MIB).toFixed(1),
    idleParts: parts(idle.parts),
    runStartMiB,
    runEndMiB: +(samples.at(-1)[1] / MIB).toFixed(1),
    runSeconds: Math.round(samples.at(-1)[0]),
    growthMiBPerHour,
    afterOneHourMiB: +(runStartMiB + growthMiBPerHour).toFixed(1),
    floorGrowthMiBPerHour: +growthPerHour(floorSamples(samples)).toFixed(2),
    // Each process's anonymous memory, from 30 s in: where the growth is, whatever the sharing.
    ownGrowth: [...own.values()].map(({ name, points }) => ({ name, miBPerHour: +growthPerHour(points.filter(([t]) => t >= 30)).toFixed(2) })),
    // "seconds:MiB" pairs, one line for any length of run.
    samples: samples.map(([seconds, kb]) => `${Math.round(seconds)}:${(kb / MIB).toFixed(1)}`).join(" "),
  };
  console.error(`  memory without WebDriver: idle ${trend.idleMiB} MiB, running ${trend.runStartMiB} → ${trend.runEndMiB} MiB over ${trend.runSeconds} s`);
  return trend;
}

/**
 * Runs every state for `periodSec` each and the memory trend over `longSec`. `env` is added to the
 * app's environment (to compare compositing settings, for instance); the reference runs without it.
 */
export async function sessionCost({ periodSec = 60, longSec = 600, env = {} } = {}) {
  const rows = [];
  const measure = async (state, pid, extra = {}) => {
    const share = await coreShare(pid, periodSec);
    const row = { state, cpuPercent: +(share * 100).toFixed(2), pssMiB: +(pss(pid).totalKb / MIB).toFixed(1), ...extra };
    rows.push(row);
    console.error(`  ${state}: ${row.cpuPercent} % of a core, ${row.pssMiB} MiB`);
    return row;
  };

  console.error(`session cost: ${periodSec} s per state`);
  const loadBefore = loadavg()[1];
  const referenceBefore = await bareClock(periodSec, process.env);
  console.error(`  bare clock: ${(referenceBefore.share * 100).toFixed(2)} %`);

  const underWebDriver = {};
  // A 180-minute firm session: outlasts every state and the long run.
  let app = await launch({ motion: "full", level: "firm", lastPlannedMin: 180, idleMinutes: 60 }, env);
  try {
    await settle();
    const idle = pss(app.pid);
    underWebDriver.idleKb = idle.totalKb;
    underWebDriver.idleParts = idle.parts;
    await measure("start screen, idle", app.pid, { visibility: await visibility(app) });

    await startSession(app);
    await settle();
    await measure("session running, window shown, full motion", app.pid, { visibility: await visibility(app) });

    await app.session.execute("document.documentElement.dataset.motion = 'reduced';");
    await settle();
    await measure("session running, window shown, reduced motion", app.pid, { visibility: await visibility(app) });
    await app.session.execute("document.documentElement.dataset.motion = 'full';");

    const main = await app.mainWindow();
    await x("xdotool", "windowminimize", main.id);
    const minimised = await pageBecomes(app, "hidden");
    await settle();
    await measure("session running, window minimised", app.pid, { visibility: minimised });
    await showMain(app);

    const cover = await spawnWindow("Cover", "1600x1000+0+0");
    await x("wmctrl", "-i", "-r", cover.id, "-b", "add,fullscreen");
    await x("wmctrl", "-i", "-a", cover.id);
    const covered = await pageBecomes(app, "hidden");
    await settle();
    await measure("session running, window covered by another", app.pid, { visibility: covered });
    await closeWindow(cover);
    await showMain(app);

    await app.invoke("plugin:window|hide", {});
    const hidden = await pageBecomes(app, "hidden");
    await settle();
    await measure("session running, window hidden (Keep running)", app.pid, { visibility: hidden });
    await showMain(app);

    const blocked = await blockScreenUp(app.pid, main.id);
    await settle();
    await measure("block screen over a blocked window, firm (countdown)", app.pid, {
      visibility: await visibility(app),
      shownAfterMs: blocked.shownAfterMs,
    });
    await blockScreenDown(app, blocked);
  } finally {
    await app.close();
  }

  // A gentle 10-minute session: its arc's one-second steps are large enough to glide, and its
  // block screen breathes.
  app = await launch({ motion: "full", level: "gentle", lastPlannedMin: 10, idleMinutes: 60 }, env);
  try {
    await startSession(app);
    await settle();
    await measure("10-minute session running, window shown, full motion (arc glides)", app.pid, { visibility: await visibility(app) });
    const blocked = await blockScreenUp(app.pid, (await app.mainWindow()).id);
    await pause(500);
    await nudge();
    // The breath is 10 s long and plays once: sampled from its start.
    await measure("block screen over a blocked window, gentle (breath)", app.pid, {
      visibility: await visibility(app),
      shownAfterMs: blocked.shownAfterMs,
    });
    await blockScreenDown(app, blocked);
  } finally {
    await app.close();
  }

  const trend = await memoryTrend({ longSec, env });

  const referenceAfter = await bareClock(periodSec, process.env);
  console.error(`  bare clock: ${(referenceAfter.share * 100).toFixed(2)} %`);
  const reference = {
    cpuPercent: +(((referenceBefore.share + referenceAfter.share) / 2) * 100).toFixed(2),
    before: +(referenceBefore.share * 100).toFixed(2),
    after: +(referenceAfter.share * 100).toFixed(2),
    pssMiB: +((referenceBefore.pssKb + referenceAfter.pssKb) / 2 / MIB).toFixed(1),
  };
  for (const row of rows) row.ratioToReference = reference.cpuPercent > 0 ? +(row.cpuPercent / reference.cpuPercent).toFixed(1) : null;
  return {
    periodSec,
    // The machine's 5-minute load average when the run began and when it ended: other work on the
    // machine slows everything down, the reference too.
    load: [loadBefore, loadavg()[1]].map((value) => +value.toFixed(1)),
    reference,
    rows,
    memory: {
      ...trend,
      idleUnderWebDriverMiB: +(underWebDriver.idleKb / MIB).toFixed(1),
      idleUnderWebDriverParts: parts(underWebDriver.idleParts),
    },
  };
}

/** The figures as a Markdown table. */
export function costTable(result) {
  const lines = [
    `| state | app, % of one core | bare clock, % | ratio | app Pss, MiB | main page |`,
    `|---|---|---|---|---|---|`,
  ];
  for (const row of result.rows) {
    const shown = row.shownAfterMs === undefined ? "" : `, block screen up ${row.shownAfterMs} ms after the blocked window came to the front`;
    lines.push(`| ${row.state} | ${row.cpuPercent} | ${result.reference.cpuPercent} | ${row.ratioToReference ?? "—"}× | ${row.pssMiB} | ${row.visibility}${shown} |`);
  }
  const m = result.memory;
  lines.push(
    "",
    `Sampling period ${result.periodSec} s per state; load average ${result.load[0]} at the start, ${result.load[1]} at the end. Bare clock: ${result.reference.before} % before and ${result.reference.after} % after the app's states, Pss ${result.reference.pssMiB} MiB.`,
    `${memoryText(m)} Under WebDriver, idle: ${m.idleUnderWebDriverMiB} MiB (${m.idleUnderWebDriverParts}).`,
  );
  return lines.join("\n");
}

/** The memory figures of `memoryTrend` as a sentence. */
export function memoryText(m) {
  return (
    `Memory of the app started on its own (no WebDriver): ${m.idleMiB} MiB Pss idle (${m.idleParts}); during a running session, after the block screen, ` +
    `${m.runStartMiB} → ${m.runEndMiB} MiB over ${m.runSeconds} s, a trend of ${m.growthMiBPerHour} MiB per hour (least squares, extrapolated), ` +
    `so about ${m.afterOneHourMiB} MiB after one hour; the least sample of each 5 minutes grows by ${m.floorGrowthMiBPerHour} MiB per hour. ` +
    ownGrowthText(m.ownGrowth)
  );
}

/** A change with its sign: +0.4, -0.1, +0. */
export const signed = (value) => `${value >= 0 ? "+" : ""}${value}`;

/** Each process's anonymous memory trend as a sentence. */
export function ownGrowthText(ownGrowth) {
  const parts = ownGrowth.map(({ name, miBPerHour }) => `${name} ${signed(miBPerHour)}`);
  return `Anonymous memory of each process, per hour from 30 s in: ${parts.join(", ")} MiB.`;
}
