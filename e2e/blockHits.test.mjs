// What blocking caught, in the real application: the block screen comes up twice over a window titled
// like a blocked site, enforcement closes a blocked program once, and the running view, the session
// report, the database and Journey all show the three hits with how fast the user was back at work.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, x } from "./lib/app.mjs";
import { clickButton, pageText, screenshot, startScreenReady, type, waitForFocusState } from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

const dialogOpen = (app) => app.session.execute("return !!document.querySelector('[role=dialog]');");

/** An xmessage window titled `title`, named with its process so that the sensing sees it; its window id. */
async function openWindow(app, title, geometry) {
  const child = spawn("xmessage", ["-title", title, "-geometry", geometry, title], { env: app.env, stdio: "ignore" });
  const [id] = (await x("xdotool", "search", "--sync", "--name", title)).trim().split("\n");
  await x("xprop", "-id", id, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", String(child.pid));
  return { child, id };
}

function alive(pid) {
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

function texts(app, css) {
  return app.session.execute("return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);", [css]);
}

describe("block hits and recovery times in the real app", () => {
  let app;
  let notes;
  let blocked;
  const programs = mkdtempSync(join(tmpdir(), "calmora-blocked-"));
  before(async () => {
    app = await App.launch();
    await app.skipIntroduction();
    await startScreenReady(app);
    notes = await openWindow(app, "Draft notes", "500x200+900+100");
  });
  after(async () => {
    notes?.child.kill();
    blocked?.child.kill();
    await app?.close();
    rmSync(programs, { recursive: true, force: true });
  });

  it("starts a session", async () => {
    await type(app, ".intention", "Catch the distractions");
    await clickButton(app, "Begin focus");
    await waitForFocusState(app, "running");
  });

  it("brings up the block screen twice and counts it apart from the interruptions", async () => {
    const main = await app.mainWindow();
    const mainHandle = await app.session.command("GET", "/window");
    blocked = await openWindow(app, "Funny cats - YouTube", "600x200+100+100");
    for (let attempt = 1; attempt <= 2; attempt += 1) {
      await x("wmctrl", "-i", "-a", blocked.id);
      const screen = await waitFor(
        async () => (await app.windows()).find((w) => w.id !== main.id && w.mapped && /FULLSCREEN/.test(w.props)),
        { what: `block screen ${attempt}`, timeoutMs: 6000 },
      );
      const handles = await app.session.command("GET", "/window/handles");
      await app.session.command("POST", "/window", { handle: handles.find((handle) => handle !== mainHandle) });
      // A click reaches the page only once its window shows it (a page under another window is hidden).
      await waitFor(
        () =>
          app.session.execute("return document.visibilityState === 'visible' && !!document.querySelector('.block__heading');"),
        { what: `block screen ${attempt}'s page shown` },
      );
      await clickButton(app, "Back to focus");
      await app.session.command("POST", "/window", { handle: mainHandle });
      await waitFor(async () => !(await app.windows()).some((w) => w.id === screen.id && w.mapped), {
        what: "the block screen to go",
      });
      await x("wmctrl", "-i", "-a", notes.id);
      await new Promise((resolve) => setTimeout(resolve, 2500));
    }
    await waitFor(async () => /Blocked youtube · 2×/.test((await pageText(app, ".running .stats")) ?? ""), {
      what: "the two block screens in the running view",
    });
    assert.match(await pageText(app, ".running .stats"), /No interruptions logged/);
    await screenshot(app, "running-block-hits");
  });

  it("closes a blocked program once and counts that too", async () => {
    const program = join(programs, "steam");
    copyFileSync("/bin/sleep", program);
    const child = spawn(program, ["600"], { stdio: "ignore" });
    await waitFor(() => !alive(child.pid) || child.exitCode !== null || child.signalCode !== null, {
      what: "enforcement to close the blocked program",
      timeoutMs: 5000,
    });
    await waitFor(async () => /Blocked youtube · 2× · Blocked steam/.test((await pageText(app, ".running .stats")) ?? ""), {
      what: "the closed program in the running view",
    });
    await new Promise((resolve) => setTimeout(resolve, 1500));
  });

  it("lists the three hits with their recovery times in the report and stores them", async () => {
    const ended = await app.invoke("plugin:event|emit", { event: "calmora://command", payload: "end" });
    assert.ok(ended.ok, ended.error);
    await waitForFocusState(app, "done");
    await clickButton(app, "Full report");
    await waitFor(() => dialogOpen(app), { what: "the session report" });
    await waitFor(async () => (await texts(app, "[aria-label='Blocked attempts'] li")).length === 3, {
      what: "the report's blocked attempts",
    });
    assert.deepEqual(await texts(app, "[aria-label='Blocked attempts'] li strong"), [
      "Blocked youtube",
      "Blocked youtube",
      "Blocked steam",
    ]);
    const details = await texts(app, "[aria-label='Blocked attempts'] .session-report__when");
    for (const detail of details) assert.match(detail, /back at work after \d+:\d\d$/);
    assert.match(details[0], /Back to focus/);
    assert.match(details[2], /Closed by Calmora/);
    await screenshot(app, "report-block-hits");
    const facts = await texts(app, ".session-report__fact");
    assert.ok(facts.includes("Blocked attempts3"), facts.join(", "));
    assert.ok(
      facts.some((fact) => /^Back after a block\d+:\d\d$/.test(fact)),
      facts.join(", "),
    );

    const rows = await databaseRows(app, "SELECT pattern, app, ending, recovery_ms FROM hits ORDER BY at_utc");
    assert.deepEqual(
      rows.map((row) => [row.pattern, row.ending]),
      [
        ["youtube", "back"],
        ["youtube", "back"],
        ["steam", "closed"],
      ],
    );
    for (const row of rows) assert.ok(Number.isInteger(row.recovery_ms) && row.recovery_ms < 10_000, JSON.stringify(row));
    assert.equal((await databaseRows(app, "SELECT id FROM sessions")).length, 1);
    await clickButton(app, "Close");
    await waitFor(async () => !(await dialogOpen(app)), { what: "the report to close" });
    await clickButton(app, "Done");
    await waitForFocusState(app, "idle");
  });

  it("shows the week's blocked attempts and median recovery in Journey", async () => {
    await clickButton(app, "Journey");
    await waitFor(() => pageText(app, "#journey-numbers-title"), { what: "the week in numbers" });
    const figures = await texts(app, ".journey-numbers__figure");
    assert.ok(figures.includes("Blocked attempts3"), figures.join(", "));
    await app.session.execute("document.querySelector('.journey-numbers').scrollIntoView();");
    await screenshot(app, "journey-block-hits");
    assert.ok(
      figures.some((figure) => /^Median recovery\d+:\d\d after a block$/.test(figure)),
      figures.join(", "),
    );
    await app.session.execute("document.querySelector('.journey-session').click();");
    await waitFor(() => dialogOpen(app), { what: "the session report from Journey" });
    await waitFor(async () => (await texts(app, "[aria-label='Blocked attempts'] li")).length === 3, {
      what: "the three hits in the report opened from Journey",
    });
  });
});
