import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { ShellHost } from "../../bridge/shell/host";
import { fakeNativeSide } from "../../controller/fakeNativeSide";
import { createSessionController, type SessionController } from "../../controller/sessionController";
import { sessionRecord, useTimeZone } from "../../history/testSupport";
import { DEFAULT_PREFS, PREFS_KEY } from "../../session/prefs";
import type { SessionRecord } from "../../session/sessionRecord";
import { openLocalStoreWith } from "../../session/store/localStore";
import { databaseSessionRepository } from "../../session/store/sessionRepository";
import type { SqlDatabase } from "../../session/store/sqlDatabase";
import { openSqliteTestDatabase, type SqliteTestDatabase } from "../../session/store/sqliteForTests";
import { DIALOG_CLOSE_MS } from "../Dialog";
import { MainShell } from "../MainShell";
import { renderWith, testPage } from "../testHarness";
import { ToastHost } from "../toasts";
import { JourneyPage } from "./JourneyPage";

useTimeZone("Europe/Berlin");

// Wednesday 5 March 2025, 13:00 in Berlin: the week of 3 – 9 March.
const NOW = Date.parse("2025-03-05T12:00:00.000Z");

const HISTORY: SessionRecord[] = [
  sessionRecord({
    id: "a".repeat(32),
    intention: "Write the intro",
    startedAtUtc: "2025-03-04T09:00:00.000Z",
  }),
  sessionRecord({
    id: "b".repeat(32),
    environment: "learning",
    status: "interrupted",
    startedAtUtc: "2025-03-05T08:00:00.000Z",
    lifts: [
      { atUtc: "2025-03-05T08:05:00.000Z", durationSec: 30, source: "manual" },
      { atUtc: "2025-03-05T08:10:00.000Z", durationSec: 0, source: "sentinel_pause", graced: true },
    ],
  }),
  sessionRecord({ id: "c".repeat(32), intention: "Old draft", startedAtUtc: "2025-02-26T10:00:00.000Z" }),
];

/** A controller booted over a store that already holds `history`: the given database, or memory. */
async function engineWith(history: readonly SessionRecord[], database: SqlDatabase | null = null): Promise<SessionController> {
  const store = await openLocalStoreWith(database && (async () => database));
  await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, starterRulesSeeded: true, introSeen: true }));
  for (const record of history) await store.sessions.save(record);
  const engine = createSessionController(fakeNativeSide(), async () => store, testPage);
  await act(() => vi.advanceTimersByTimeAsync(0));
  return engine;
}

async function settle() {
  await act(() => vi.advanceTimersByTimeAsync(0));
}

/** The page, once the week it opens on has loaded. */
async function showPage(engine: SessionController) {
  const view = renderWith(
    engine,
    <>
      <JourneyPage />
      <ToastHost />
    </>,
  );
  await settle();
  return view;
}

const button = (name: string) => screen.getByRole("button", { name });

async function press(name: string) {
  fireEvent.click(button(name));
  await settle();
}

function sessionTitles(): string[] {
  const list = screen.queryByRole("region", { name: /^Sessions/ });
  if (!list) return [];
  return within(list)
    .getAllByRole("button")
    .map((row) => row.querySelector("strong")!.textContent!);
}

/** The shell's dialog and file plugins; the dialog answers once `answer` is called. */
function shellAnswering(): { host: ShellHost; answer: (chosen: string | null | Error) => void } {
  let answer: (chosen: string | null | Error) => void = () => {};
  const host: ShellHost = {
    label: "main",
    listen: () => 0,
    unlisten: () => {},
    async invoke(command, args = {}) {
      if (command === "plugin:dialog|save") {
        const chosen = await new Promise<string | null | Error>((resolve) => (answer = resolve));
        if (chosen instanceof Error) throw chosen;
        return chosen;
      }
      if (command === "plugin:fs|write_file") {
        writeFileSync(String(args.path), Buffer.from(String(args.data), "base64"));
        return null;
      }
      throw new Error(`unknown command ${command}`);
    },
  };
  return { host, answer: (chosen) => answer(chosen) };
}

describe("the Journey page", () => {
  let engine: SessionController;
  beforeEach(() => vi.useFakeTimers({ now: NOW }));
  afterEach(() => {
    engine?.dispose();
    delete window.__CALMORA__;
    vi.useRealTimers();
  });

  it("opens on the current week with its goals, numbers and sessions, newest first", async () => {
    engine = await engineWith(HISTORY);
    await showPage(engine);
    expect(screen.getByRole("heading", { name: "Journey" })).toBeInTheDocument();
    expect(button("Later")).toBeDisabled();
    expect(button("Export PDF")).toBeEnabled();
    expect(screen.getByRole("heading", { name: "Focused this week" })).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Your mosaic" })).toBeInTheDocument();
    expect(screen.getByText("2 / 35")).toBeInTheDocument();
    expect(screen.getByRole("img", { name: /^Mon 0m, Tue 25m, Wed \d+m, Thu 0m/ })).toBeInTheDocument();
    expect(document.querySelectorAll(".day-bars [data-today]")).toHaveLength(1);
    expect(screen.getAllByRole("progressbar").map((bar) => bar.getAttribute("aria-label"))).toEqual([
      "Five finished sessions",
      "Five focused hours",
      "Four days of focus",
    ]);
    expect(screen.getByRole("progressbar", { name: "Five finished sessions" })).toHaveAttribute("aria-valuetext", "1 of 5");
    expect(screen.getByText("4 to go")).toBeInTheDocument();
    const numbers = screen.getByRole("region", { name: "The week in numbers" });
    expect(
      within(numbers)
        .getAllByRole("term")
        .map((term) => `${term.textContent}: ${term.nextElementSibling?.textContent}`),
    ).toEqual([
      "Sessions: 2",
      "Scored: 2 of 2",
      "Interruptions logged: 2",
      "Blocked attempts: 0",
      "Median recovery: — after a block",
      "Longest session: 25m",
    ]);
    expect(screen.getByRole("heading", { name: "Sessions this week" })).toBeInTheDocument();
    expect(sessionTitles()).toEqual(["Learning", "Write the intro"]);
    expect(screen.getByText("Today 09:00 · 25m · 1 interruption · ended early")).toBeInTheDocument();
  });

  it("walks to earlier weeks and back, hiding the goals away from the current week", async () => {
    engine = await engineWith(HISTORY);
    await showPage(engine);
    await press("Earlier");
    expect(button("Later")).toBeEnabled();
    expect(screen.getByRole("heading", { name: "Focused · 24 February – 2 March 2025" })).toBeInTheDocument();
    expect(screen.queryAllByRole("progressbar")).toHaveLength(0);
    expect(screen.getByRole("heading", { name: "Sessions · 24 February – 2 March 2025" })).toBeInTheDocument();
    expect(sessionTitles()).toEqual(["Old draft"]);
    expect(document.querySelectorAll(".day-bars [data-today]")).toHaveLength(0);

    await press("Earlier");
    expect(screen.getByText("No sessions in 17 – 23 February 2025.")).toBeInTheDocument();
    expect(screen.getByText(/Nothing is estimated for a week that did not happen/)).toBeInTheDocument();
    expect(button("Export PDF")).toBeDisabled();
    expect(screen.queryByRole("region", { name: "The week in numbers" })).toBeNull();
    expect(sessionTitles()).toEqual([]);

    await press("Later");
    await press("Later");
    expect(button("Later")).toBeDisabled();
    expect(screen.getByRole("heading", { name: "Focused this week" })).toBeInTheDocument();
  });

  it("shows an empty current week without goals before the first session", async () => {
    engine = await engineWith([]);
    await showPage(engine);
    expect(screen.getByText("No sessions this week.")).toBeInTheDocument();
    expect(screen.getByText("0 / 35")).toBeInTheDocument();
    expect(screen.queryAllByRole("progressbar")).toHaveLength(0);
    expect(button("Export PDF")).toBeDisabled();
  });

  it("opens a session's report from the list and gives the focus back when it closes", async () => {
    engine = await engineWith(HISTORY);
    await showPage(engine);
    const row = screen.getByRole("button", { name: /^Write the intro/ });
    row.focus();
    fireEvent.click(row);
    const dialog = screen.getByRole("dialog", { name: "Session report" });
    expect(within(dialog).getByText("Write the intro").closest("p")).toHaveTextContent(
      "Yesterday 10:00 · Write the intro · completed",
    );
    expect(within(dialog).getByText("Nothing interrupted this session.")).toBeInTheDocument();
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(row).toHaveFocus();
  });
});

describe("the rail's Journey page", () => {
  let engine: SessionController;
  beforeEach(() => vi.useFakeTimers({ now: NOW }));
  afterEach(() => {
    engine?.dispose();
    vi.useRealTimers();
  });

  it("is created while selected and put away when another page is chosen", async () => {
    engine = await engineWith(HISTORY);
    render(<MainShell engine={engine} />);
    const focusPage = screen.getByRole("region", { name: "Focus", hidden: true });
    fireEvent.keyDown(document.body, { key: "3", ctrlKey: true });
    expect(button("Journey")).toHaveAttribute("aria-current", "page");
    expect(screen.getByRole("heading", { name: "Journey" })).toBeInTheDocument();
    expect(focusPage).not.toBeVisible();
    fireEvent.click(button("Focus"));
    expect(screen.queryByRole("heading", { name: "Journey" })).toBeNull();
    expect(focusPage).toBeVisible();
  });
});

describe("exporting the shown week from the Journey page", () => {
  let engine: SessionController;
  let folder: string;
  beforeEach(() => {
    vi.useFakeTimers({ now: NOW });
    folder = mkdtempSync(join(tmpdir(), "calmora-journey-"));
  });
  afterEach(() => {
    engine?.dispose();
    delete window.__CALMORA__;
    rmSync(folder, { recursive: true, force: true });
    vi.useRealTimers();
  });

  it("shows Saving… while the dialog is open and where the report went", async () => {
    const shell = shellAnswering();
    window.__CALMORA__ = shell.host;
    engine = await engineWith(HISTORY);
    await showPage(engine);
    fireEvent.click(button("Export PDF"));
    await settle();
    expect(button("Saving…")).toBeDisabled();
    const path = join(folder, "week.pdf");
    shell.answer(path);
    await settle();
    expect(screen.getByText(`Saved to ${path}`)).toBeInTheDocument();
    expect(button("Export PDF")).toBeEnabled();
    expect(readFileSync(path).subarray(0, 8).toString("latin1")).toBe("%PDF-1.4");
  });

  it.each([
    ["the user cancels", null, null],
    ["the dialog fails", new Error("no display"), "The report was not saved: no display"],
  ])("leaves the page as it was when %s", async (_case, chosen, toast) => {
    const shell = shellAnswering();
    window.__CALMORA__ = shell.host;
    engine = await engineWith(HISTORY);
    await showPage(engine);
    fireEvent.click(button("Export PDF"));
    await settle();
    shell.answer(chosen);
    await settle();
    expect(button("Export PDF")).toBeEnabled();
    expect(screen.queryByText(/^Saved to/)).toBeNull();
    if (toast) expect(screen.getByText(toast)).toBeInTheDocument();
    expect(existsSync(join(folder, "week.pdf"))).toBe(false);
  });
});

describe("weeks beyond the sessions loaded at start", () => {
  // 205 sessions in this week, a quarter of an hour apart from Monday on, fill the start-up history of 200.
  const RECENT = Array.from({ length: 205 }, (_, index) =>
    sessionRecord({
      id: String(index).padStart(32, "0"),
      startedAtUtc: new Date(Date.parse("2025-03-03T00:00:00.000Z") + index * 900_000).toISOString(),
    }),
  );
  const OLD = [
    sessionRecord({
      id: "a".repeat(32),
      intention: "Plan the quarter",
      environment: "creative",
      startedAtUtc: "2025-02-24T09:00:00.000Z",
    }),
    sessionRecord({
      id: "b".repeat(32),
      intention: "Read the paper",
      environment: "learning",
      startedAtUtc: "2025-02-26T09:00:00.000Z",
    }),
    sessionRecord({
      id: "c".repeat(32),
      intention: "Clear the inbox",
      environment: "rapid",
      startedAtUtc: "2025-02-28T09:00:00.000Z",
    }),
  ];
  const OLD_TITLES = ["Clear the inbox", "Read the paper", "Plan the quarter"];
  let db: SqliteTestDatabase;
  let engine: SessionController;
  let folder: string;
  beforeEach(async () => {
    vi.useFakeTimers({ now: NOW });
    db = openSqliteTestDatabase();
    folder = mkdtempSync(join(tmpdir(), "calmora-journey-"));
    const sessions = databaseSessionRepository(db);
    db.raw.exec("BEGIN");
    for (const record of [...OLD, ...RECENT]) await sessions.save(record);
    db.raw.exec("COMMIT");
  });
  afterEach(() => {
    engine?.dispose();
    delete window.__CALMORA__;
    db.dispose();
    rmSync(folder, { recursive: true, force: true });
    vi.useRealTimers();
  });

  it("shows the week before from the store and exports it", async () => {
    const shell = shellAnswering();
    window.__CALMORA__ = shell.host;
    engine = await engineWith([], db);
    expect(engine.snapshot.get().history.every((record) => record.startedAtUtc >= "2025-03-03")).toBe(true);
    await showPage(engine);
    await press("Earlier");
    expect(screen.getByRole("heading", { name: "Sessions · 24 February – 2 March 2025" })).toBeInTheDocument();
    expect(sessionTitles()).toEqual(OLD_TITLES);

    fireEvent.click(button("Export PDF"));
    await settle();
    const path = join(folder, "last-week.pdf");
    shell.answer(path);
    await settle();
    expect(screen.getByText(`Saved to ${path}`)).toBeInTheDocument();
    const text = spawnSync("pdftotext", ["-layout", path, "-"], { encoding: "utf8" }).stdout;
    expect(text).toContain("24 February – 2 March 2025");
    expect(text).toContain("3 sessions · 0 logged interruptions · longest 25m");
    expect(text).toMatch(/Creative +1 +25m/);
    expect(text).toMatch(/Learning +1 +25m/);
    expect(text).toMatch(/Rapid +1 +25m/);
  });

  it("keeps the shown week while the next one loads, without calling it empty", async () => {
    let held: Promise<void> | null = null;
    let release = () => {};
    const slow: SqlDatabase = {
      execute: (query, values) => db.execute(query, values),
      select: async (query, values) => {
        if (held) await held;
        return db.select(query, values);
      },
    };
    engine = await engineWith([], slow);
    await showPage(engine);
    held = new Promise((resolve) => (release = resolve));
    await press("Earlier");
    expect(screen.getByText("Loading 24 February – 2 March 2025…")).toHaveAttribute("role", "status");
    expect(screen.queryByText(/^No sessions/)).toBeNull();
    expect(screen.getByRole("heading", { name: "Sessions this week" }).closest("[aria-busy]")).not.toBeNull();
    expect(button("Export PDF")).toBeDisabled();

    held = null;
    release();
    await settle();
    expect(screen.queryByText(/^Loading/)).toBeNull();
    expect(screen.getByRole("heading", { name: "Sessions · 24 February – 2 March 2025" }).closest("[aria-busy]")).toBeNull();
    expect(sessionTitles()).toEqual(OLD_TITLES);
    expect(button("Export PDF")).toBeEnabled();
  });

  it("says so when a week cannot be read, rather than showing it empty, and reads it again on request", async () => {
    engine = await engineWith([], db);
    await showPage(engine);
    db.raw.exec("ALTER TABLE sessions RENAME TO sessions_away");
    await press("Earlier");
    const alert = screen.getByRole("alert");
    expect(alert).toHaveTextContent("24 February – 2 March 2025 could not be loaded.");
    expect(alert).toHaveTextContent("no such table: sessions");
    expect(screen.queryByText(/^No sessions/)).toBeNull();
    expect(sessionTitles()).toEqual([]);
    expect(button("Export PDF")).toBeDisabled();

    db.raw.exec("ALTER TABLE sessions_away RENAME TO sessions");
    await press("Try again");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(sessionTitles()).toEqual(OLD_TITLES);
  });
});
