// @vitest-environment node
import { ACTIVE_SESSION_KEY } from "../session/activeSession";
import { DEFAULT_PREFS, PREFS_KEY, type DesktopPrefs } from "../session/prefs";
import { INITIAL_SESSION_STATE, type SessionState } from "../session/sessionState";
import { openLocalStoreWith, type LocalStore } from "../session/store/localStore";
import { openSqliteTestDatabase, type SqliteTestDatabase } from "../session/store/sqliteForTests";
import { fakeNativeSide, type FakeNativeSide } from "./fakeNativeSide";
import type { PageSide } from "./pageSide";
import { bootTimeoutMessage, createSessionController, type SessionController } from "./sessionController";
import { LOCKED_SESSION_KEY } from "./subscribers/lockMemory";
import { ACTIVE_SAVE_INTERVAL_MS } from "./subscribers/sessionPersistence";

function memoryStorage() {
  const entries = new Map<string, string>();
  return {
    getItem: (key: string) => entries.get(key) ?? null,
    setItem: (key: string, value: string) => void entries.set(key, value),
    removeItem: (key: string) => void entries.delete(key),
  };
}

function testPage(): PageSide & {
  chimes: number;
  seen: boolean;
  titles: string[];
  localStorage: ReturnType<typeof memoryStorage>;
} {
  const page = {
    chimes: 0,
    seen: true,
    titles: [] as string[],
    windowSeen: () => page.seen,
    setTitle: (text: string) => void page.titles.push(text),
    localStorage: memoryStorage(),
    systemScheme: () => "dark" as const,
    onSystemSchemeChange: () => () => {},
    applyAppearance: () => {},
    chime: () => {
      page.chimes += 1;
    },
    now: () => Date.now(),
  };
  return page;
}

const START = Date.UTC(2026, 2, 2, 9, 41);

describe("the session controller", () => {
  let db: SqliteTestDatabase;
  let store: LocalStore;
  let native: FakeNativeSide;
  let page: ReturnType<typeof testPage>;
  let controller: SessionController;

  async function bootWith(prefs: Partial<DesktopPrefs> = {}) {
    await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, ...prefs }));
    controller = createSessionController(native, async () => store, page);
    await vi.advanceTimersByTimeAsync(0);
    expect(controller.snapshot.get().ready).toBe(true);
  }

  const state = () => controller.snapshot.get().state;

  beforeEach(async () => {
    vi.useFakeTimers({ now: START });
    db = openSqliteTestDatabase();
    store = await openLocalStoreWith(async () => db);
    native = fakeNativeSide();
    page = testPage();
  });

  afterEach(() => {
    controller?.dispose();
    vi.useRealTimers();
    db.dispose();
  });

  it("gives up waiting for the store after 8 s and fills in what arrives later", async () => {
    let open!: (value: LocalStore) => void;
    controller = createSessionController(native, () => new Promise((resolve) => (open = resolve)), page);
    await vi.advanceTimersByTimeAsync(7999);
    expect(controller.snapshot.get().ready).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(controller.snapshot.get()).toMatchObject({
      ready: true,
      durable: false,
      storageError: "Storage did not open within 8s. Running on defaults — nothing will be saved.",
    });
    await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, lastPlannedMin: 50 }));
    await vi.advanceTimersByTimeAsync(2000);
    open(store);
    await vi.advanceTimersByTimeAsync(0);
    const snapshot = controller.snapshot.get();
    expect(snapshot).toMatchObject({ ready: true, durable: true, storageError: null });
    expect(snapshot.prefs.lastPlannedMin).toBe(50);
    expect(snapshot.prefs.starterRulesSeeded).toBe(true);
    expect(snapshot.rules.length).toBeGreaterThan(0);
    expect(snapshot.deviceId).toMatch(/^desktop-[0-9a-f]{32}$/);
    expect(bootTimeoutMessage(8000)).toBe(snapshot.storageError ?? bootTimeoutMessage(8000));
  });

  it("says once, at page start, that nothing is up: idle tray title, no sleep inhibition, policy cleared without force", async () => {
    await bootWith();
    expect(native.callsOf("set_tray_title")).toEqual([["Calmora"]]);
    expect(native.callsOf("set_sleep_inhibited")).toEqual([[false]]);
    expect(native.callsOf("clear_block_policy")).toEqual([[false]]);
  });

  it.each([
    [0.4, 60],
    [25, 1500],
  ])("starts %s minutes as %s seconds, observed, and remembers the length and environment", async (minutes, seconds) => {
    await bootWith();
    controller.start(minutes, "learning", "  Read chapter 3 ");
    expect(state()).toMatchObject({
      lifecycle: "running",
      plannedSec: seconds,
      environment: "learning",
      intention: "Read chapter 3",
      enforcement: "observed",
    });
    expect(state().id).toMatch(/^[0-9a-f]{32}$/);
    await vi.advanceTimersByTimeAsync(0);
    const stored = JSON.parse((await store.storage.getItem(PREFS_KEY)) ?? "{}");
    expect(stored).toMatchObject({ lastPlannedMin: minutes, lastEnvironment: "learning" });
  });

  it("ticks once at once and then every second with both readings, raising and taking down the block screen", async () => {
    await bootWith();
    native.foreground = { app: "Firefox", title: "Cats - YouTube — Mozilla Firefox", pid: 7 };
    controller.start(25, "deep", "Write");
    await vi.advanceTimersByTimeAsync(0);
    expect(state().interstitial).toEqual({ app: "Firefox", title: "Cats - YouTube — Mozilla Firefox", shownAtMs: START });
    expect(native.callsOf("set_interstitial_visible")).toEqual([[true, true]]);
    const payload = native.callsOf("emit_interstitial").at(-1)?.[0];
    expect(payload).toEqual({
      app: "Firefox",
      title: "Cats - YouTube — Mozilla Firefox",
      shownAtMs: START,
      delaySec: 5,
      intention: "Write",
      environment: "deep",
      pattern: "youtube",
      allowOnly: false,
      hard: true,
      gentle: false,
      locked: false,
      endsAtMs: START + 1500 * 1000,
      plannedSec: 1500,
      motion: "system",
    });

    native.answerInterstitial("back");
    expect(state().interstitial).toBeNull();
    expect(native.callsOf("set_interstitial_visible").at(-1)).toEqual([false, true]);
    expect(native.callsOf("emit_interstitial").at(-1)).toEqual([null]);

    native.foreground = { app: "Terminal", title: "bash", pid: 8 };
    await vi.advanceTimersByTimeAsync(1000);
    expect(state().focusKey).toBe("terminal");
    const clockStates: SessionState[] = [];
    controller.clock.subscribe(() => clockStates.push(controller.clock.get()));
    const published = state();
    await vi.advanceTimersByTimeAsync(3000);
    expect(clockStates.map((s) => s.nowMs)).toEqual([START + 2000, START + 3000, START + 4000]);
    expect(state()).toBe(published);
    expect(native.callsOf("set_tray_title").slice(-3)).toEqual([["24:58"], ["24:57"], ["24:56"]]);
  });

  it("pauses after the idle threshold and sleeps the sensing loop only when the session stops", async () => {
    await bootWith({ idleMinutes: 1 });
    controller.start(25, "deep", null);
    native.idleSec = 61;
    await vi.advanceTimersByTimeAsync(1000);
    expect(state()).toMatchObject({ lifecycle: "paused", pauseReason: "idle" });
    expect(native.callsOf("set_sleep_inhibited")).toEqual([[false], [true], [false]]);
  });

  describe("locking", () => {
    it.each<[string, (c: SessionController, n: FakeNativeSide) => void]>([
      ["the tray's pause", (_c, n) => n.sendCommand("pause")],
      ["the tray's end", (_c, n) => n.sendCommand("end")],
      ["the view's pause", (c) => c.pause()],
      ["the view's end", (c) => c.end()],
    ])("refuses %s for a locked session", async (_name, act) => {
      await bootWith({ level: "locked", strictMode: true });
      controller.start(25, "deep", null);
      act(controller, native);
      expect(state().lifecycle).toBe("running");
      expect(controller.snapshot.get().locked).toBe(true);
      expect(page.localStorage.getItem(LOCKED_SESSION_KEY)).toBe(state().id);
    });

    it("still resumes a locked session that paused itself, and forgets the lock when it ends", async () => {
      await bootWith({ level: "locked", strictMode: true, idleMinutes: 1 });
      controller.start(1, "deep", null);
      native.idleSec = 120;
      await vi.advanceTimersByTimeAsync(1000);
      expect(state().lifecycle).toBe("paused");
      native.sendCommand("resume");
      expect(state().lifecycle).toBe("running");
      native.idleSec = 0;
      await vi.advanceTimersByTimeAsync(60_000);
      expect(state().lifecycle).toBe("ended");
      expect(page.localStorage.getItem(LOCKED_SESSION_KEY)).toBeNull();
    });

    it("decides once per session: a lock chosen after the start does not lock it", async () => {
      await bootWith({ level: "firm" });
      controller.start(25, "deep", null);
      controller.updatePrefs({ level: "locked", strictMode: true });
      controller.pause();
      expect(state().lifecycle).toBe("paused");
      expect(controller.snapshot.get().locked).toBe(false);
    });

    it("ignores commands from the tray before boot finishes", async () => {
      controller = createSessionController(native, () => new Promise(() => {}), page);
      native.sendCommand("start");
      expect(controller.snapshot.get().state.lifecycle).toBe("idle");
    });
  });

  describe("the tray's start", () => {
    it("starts with the last length and environment and no intention, replacing an active session unsaved", async () => {
      await bootWith({ lastPlannedMin: 50, lastEnvironment: "rapid" });
      native.sendCommand("start");
      expect(state()).toMatchObject({ plannedSec: 3000, environment: "rapid", intention: null, lifecycle: "running" });
      const first = state().id;
      native.sendCommand("start");
      expect(state().id).not.toBe(first);
      await controller.flushSaves();
      expect(db.raw.prepare("SELECT COUNT(*) AS n FROM sessions").get()).toEqual({ n: 0 });
    });
  });

  describe("the block policy", () => {
    it("is pushed at the start, at pause and resume, and cleared with force at the end", async () => {
      await bootWith({ level: "locked", strictMode: true, idleMinutes: 1, starterRulesSeeded: true });
      await controller.addRule("rapid", "block", "youtube");
      native.calls.length = 0;
      controller.start(10, "rapid", null);
      const expected = (endsAt: number) => [{ apps: ["youtube"], domains: ["youtube.com"], endsAt, strict: true }];
      expect(native.callsOf("set_block_policy")).toEqual([expected(START + 600_000)]);
      native.idleSec = 120;
      await vi.advanceTimersByTimeAsync(1000);
      expect(native.callsOf("set_block_policy").at(-1)).toEqual(expected(START + 600_000));
      await vi.advanceTimersByTimeAsync(4000);
      native.idleSec = 0;
      controller.resume();
      expect(native.callsOf("set_block_policy").at(-1)).toEqual(expected(START + 600_000));
      expect(native.callsOf("set_block_policy")).toHaveLength(3);
      await vi.advanceTimersByTimeAsync(600_000);
      expect(state().lifecycle).toBe("ended");
      expect(native.callsOf("clear_block_policy")).toEqual([[true]]);
    });

    it("is never pushed for an environment without block rules, and the end clears without force", async () => {
      await bootWith({ starterRulesSeeded: true });
      await controller.addRule("deep", "block", "youtube");
      native.calls.length = 0;
      controller.start(25, "creative", null);
      controller.end();
      expect(native.callsOf("set_block_policy")).toEqual([]);
      expect(native.callsOf("clear_block_policy")).toEqual([[false]]);
    });
  });

  describe("saving", () => {
    it("saves an ended session once, keeps it in the history and lets flushSaves wait for it", async () => {
      await bootWith();
      controller.start(25, "deep", "Essay");
      await vi.advanceTimersByTimeAsync(2000);
      controller.end();
      const record = state().record;
      expect(record?.status).toBe("ended_early");
      controller.answerIdle(true);
      await controller.flushSaves();
      const rows = db.raw.prepare("SELECT id, intention, status FROM sessions").all();
      expect(rows).toEqual([{ id: record?.id, intention: "Essay", status: "ended_early" }]);
      expect(controller.snapshot.get().history.map((r) => r.id)).toEqual([record?.id]);
      controller.dismissSummary();
      expect(state()).toBe(INITIAL_SESSION_STATE);
      expect(controller.snapshot.get().history).toHaveLength(1);
    });

    it("keeps a session whose save failed in the history of this run", async () => {
      db.raw.exec("DROP TABLE sessions");
      await bootWith();
      controller.start(1, "deep", null);
      controller.end();
      await controller.flushSaves();
      expect(controller.snapshot.get().history).toHaveLength(1);
    });

    it("brings the window forward and chimes once when a session completes", async () => {
      await bootWith();
      controller.start(1, "deep", null);
      await vi.advanceTimersByTimeAsync(61_000);
      expect(state().record?.status).toBe("completed");
      expect(page.chimes).toBe(1);
      expect(native.callsOf("bring_window_forward")).toHaveLength(1);
      expect(native.callsOf("set_tray_title").at(-1)).toEqual(["Calmora"]);
      expect(native.callsOf("notify_session_end")).toEqual([]);
    });

    it.each<[string, (p: ReturnType<typeof testPage>, c: SessionController) => void]>([
      ["the window is out of sight", (p) => (p.seen = false)],
      ["another page is shown", (_p, c) => c.setFocusPageShown(false)],
    ])("announces a completed session on the desktop when %s, and still brings the window forward", async (_name, hide) => {
      await bootWith();
      controller.start(50, "deep", null);
      hide(page, controller);
      await vi.advanceTimersByTimeAsync(50 * 60_000);
      expect(native.callsOf("notify_session_end")).toEqual([["Session complete · 50 min of Deep focus", ""]]);
      expect(native.callsOf("bring_window_forward")).toHaveLength(1);
      expect(page.chimes).toBe(1);
    });

    it("announces a session that ends otherwise by its outcome and intention, without bringing the window forward", async () => {
      await bootWith();
      controller.start(25, "learning", "Read chapter 3");
      await vi.advanceTimersByTimeAsync(12 * 60_000 + 20_000);
      page.seen = false;
      native.sendCommand("end");
      expect(native.callsOf("notify_session_end")).toEqual([["Session ended · 12 min of Learning focus", "Read chapter 3"]]);
      expect(native.callsOf("bring_window_forward")).toEqual([]);
    });
  });

  describe("the window's title", () => {
    it("shows the time left while a session is active, changing only with its text", async () => {
      await bootWith();
      controller.start(25, "deep", null);
      await vi.advanceTimersByTimeAsync(2400);
      controller.end();
      expect(page.titles).toEqual(["Calmora", "25:00 · Calmora", "24:59 · Calmora", "24:58 · Calmora", "Calmora"]);
    });
  });

  describe("block hits", () => {
    const youtube = { app: "Chromium", title: "YouTube - Chromium", pid: 7 };
    const editor = { app: "Code", title: "notes.md", pid: 8 };

    async function showFor(window: typeof editor | null, ms: number) {
      native.foreground = window;
      await vi.advanceTimersByTimeAsync(ms);
    }

    it("records two block screens and one closed app, with recovery times, and stores them with the session", async () => {
      await bootWith();
      controller.start(25, "deep", "Write");
      await showFor(editor, 2000);
      await showFor(youtube, 1000);
      expect(state().interstitial?.app).toBe("Chromium");
      await showFor(youtube, 2000);
      native.answerInterstitial("back");
      await showFor(editor, 3000);
      await showFor(youtube, 1000);
      native.answerInterstitial("back");
      await showFor(editor, 1000);
      native.closeBlocked({ name: "steam", matched: "steam" });
      native.closeBlocked({ name: "chromium", matched: "youtube" });
      await showFor(editor, 1000);
      expect(controller.snapshot.get().blockHits.map((hit) => [hit.pattern, hit.app, hit.title, hit.ending])).toEqual([
        ["youtube", "Chromium", null, "back"],
        ["youtube", "Chromium", null, "back"],
        ["steam", "steam", null, "closed"],
        ["youtube", "chromium", null, "closed"],
      ]);

      controller.end();
      await controller.flushSaves();
      const rows = db.raw.prepare("SELECT pattern, ending, recovery_ms FROM hits ORDER BY at_utc, rowid").all();
      expect(rows).toEqual([
        { pattern: "youtube", ending: "back", recovery_ms: 3000 },
        { pattern: "youtube", ending: "back", recovery_ms: 1000 },
        { pattern: "steam", ending: "closed", recovery_ms: 0 },
        { pattern: "youtube", ending: "closed", recovery_ms: 0 },
      ]);
      const id = state().record!.id;
      expect((await controller.sessionFindings([id])).hits).toHaveLength(4);
      expect(db.raw.prepare("SELECT * FROM sessions").all()).toHaveLength(1);

      await controller.deleteAllData();
      expect(db.raw.prepare("SELECT COUNT(*) AS n FROM hits").get()).toEqual({ n: 0 });
      expect((await controller.sessionFindings([id])).hits).toEqual([]);
    });

    it("keeps window titles only when app names may be recorded, and ignores closes while no session runs", async () => {
      await bootWith({ storeAppNames: true });
      native.closeBlocked({ name: "steam", matched: "steam" });
      controller.start(25, "deep", null);
      await showFor(youtube, 1000);
      expect(controller.snapshot.get().blockHits.map((hit) => hit.title)).toEqual(["YouTube - Chromium"]);
    });

    it("measures a pause's recovery from the resume to the first minute back at work", async () => {
      await bootWith();
      controller.start(25, "deep", null);
      await showFor(editor, 2000);
      controller.pause();
      await showFor(null, 10_000);
      controller.resume();
      await showFor(null, 4500);
      await showFor(editor, 70_000);
      controller.end();
      await controller.flushSaves();
      expect(db.raw.prepare("SELECT kind, recovery_ms FROM recoveries").all()).toEqual([{ kind: "pause", recovery_ms: 5000 }]);
    });
  });

  describe("a restart of the app", () => {
    const kept = async () => JSON.parse((await store.storage.getItem(ACTIVE_SESSION_KEY)) ?? "null");
    const rows = () => db.raw.prepare("SELECT id, status, sensor_degraded, note, ended_at_utc FROM sessions").all();

    /** Ends the app without a word, as a kill does, and starts it again `awayMs` later with a fresh page. */
    async function killAndRestart(awayMs: number) {
      controller.dispose();
      vi.setSystemTime(Date.now() + awayMs);
      native = fakeNativeSide();
      page = testPage();
      controller = createSessionController(native, async () => store, page);
      await vi.advanceTimersByTimeAsync(0);
    }

    it("keeps the active session in the store at every change and at least every half minute", async () => {
      await bootWith();
      expect(await kept()).toBeNull();
      controller.start(25, "deep", "Essay");
      await vi.advanceTimersByTimeAsync(0);
      expect(await kept()).toMatchObject({ id: state().id, lifecycle: "running", intention: "Essay", savedAtMs: START });
      await vi.advanceTimersByTimeAsync(ACTIVE_SAVE_INTERVAL_MS - 1000);
      expect((await kept()).savedAtMs).toBe(START);
      await vi.advanceTimersByTimeAsync(1000);
      expect((await kept()).savedAtMs).toBe(START + ACTIVE_SAVE_INTERVAL_MS);
      await vi.advanceTimersByTimeAsync(2000);
      controller.pause();
      await vi.advanceTimersByTimeAsync(0);
      expect(await kept()).toMatchObject({ lifecycle: "paused", savedAtMs: START + ACTIVE_SAVE_INTERVAL_MS + 2000 });
      controller.end();
      await controller.flushSaves();
      await vi.advanceTimersByTimeAsync(0);
      expect(await kept()).toBeNull();
    });

    it("takes a locked session up again with its planned end, its lock and its block policy, marking the gap unmeasured", async () => {
      await bootWith({ level: "locked", strictMode: true, starterRulesSeeded: true });
      await controller.addRule("deep", "block", "youtube");
      controller.start(10, "deep", "Essay");
      const id = state().id;
      await vi.advanceTimersByTimeAsync(60_000);
      await killAndRestart(3 * 60_000);
      const killedAt = START + 60_000;
      const back = START + 4 * 60_000;

      expect(state()).toMatchObject({
        lifecycle: "running",
        id,
        intention: "Essay",
        unmeasured: [{ fromMs: killedAt, toMs: back }],
      });
      expect(controller.snapshot.get().locked).toBe(true);
      expect(page.localStorage.getItem(LOCKED_SESSION_KEY)).toBe(id);
      expect(native.callsOf("set_block_policy")).toEqual([
        [{ apps: ["youtube"], domains: ["youtube.com"], endsAt: START + 600_000, strict: true }],
      ]);
      expect(native.callsOf("set_tray_title").at(-1)).toEqual(["6:00"]);
      expect(page.titles.at(-1)).toBe("6:00 · Calmora");
      controller.end();
      expect(state().lifecycle).toBe("running");

      await vi.advanceTimersByTimeAsync(6 * 60_000);
      const record = state().record;
      expect(record).toMatchObject({ id, status: "completed", totalSec: 600, sensorDegraded: true });
      expect(record?.note).toMatch(
        /^Calmora was not running from \d\d:\d\d to \d\d:\d\d, so that stretch was not measured\. This session is marked partial\.$/,
      );
      await controller.flushSaves();
      await vi.advanceTimersByTimeAsync(0);
      expect(rows()).toEqual([
        {
          id,
          status: "completed",
          sensor_degraded: 1,
          note: record?.note,
          ended_at_utc: new Date(START + 600_000).toISOString(),
        },
      ]);
      expect(await kept()).toBeNull();
    });

    it("saves a session whose end passed meanwhile as interrupted at the last known moment, once", async () => {
      await bootWith();
      controller.start(25, "deep", null);
      const id = state().id;
      await vi.advanceTimersByTimeAsync(95_000);
      await killAndRestart(60 * 60_000);
      const lastKnown = START + 90_000;
      expect(state()).toMatchObject({ lifecycle: "ended", id });
      expect(state().record).toMatchObject({ status: "interrupted", totalSec: 90, sensorDegraded: true });
      expect(state().record?.note).toMatch(/^Calmora stopped at .* too late for the session to go on/);
      await controller.flushSaves();
      await vi.advanceTimersByTimeAsync(0);
      expect(rows()).toEqual([
        expect.objectContaining({ id, status: "interrupted", ended_at_utc: new Date(lastKnown).toISOString() }),
      ]);
      expect(controller.snapshot.get().history.map((record) => record.id)).toEqual([id]);
      expect(await kept()).toBeNull();

      await killAndRestart(60_000);
      expect(state().lifecycle).toBe("idle");
      expect(rows()).toHaveLength(1);
      expect(controller.snapshot.get().history).toHaveLength(1);
    });

    it("forgets a kept session that is already recorded, or that cannot be read", async () => {
      await bootWith();
      controller.start(1, "deep", null);
      const id = state().id;
      controller.end();
      await controller.flushSaves();
      await store.storage.setItem(
        ACTIVE_SESSION_KEY,
        JSON.stringify({ ...(await kept()), id, startedAt: START, savedAtMs: START }),
      );
      await killAndRestart(10_000);
      expect(state().lifecycle).toBe("idle");
      expect(await kept()).toBeNull();

      await store.storage.setItem(ACTIVE_SESSION_KEY, "{not json");
      await killAndRestart(10_000);
      expect(state().lifecycle).toBe("idle");
      expect(await kept()).toBeNull();
    });
  });
});
