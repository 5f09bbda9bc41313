// @vitest-environment node
import { makeRule } from "../rules/rule";
import type { WindowInfo } from "../rules/rule";
import { elapsedSeconds, pausedSecondsSoFar, remainingSeconds } from "./sessionClock";
import { transition } from "./sessionMachine";
import {
  DEFAULT_SESSION_SETTINGS,
  INITIAL_SESSION_STATE,
  type SessionAction,
  type SessionSettings,
  type SessionState,
} from "./sessionState";

const T0 = Date.UTC(2025, 2, 4, 9, 0, 0);
const s = (seconds: number) => T0 + seconds * 1000;

const youtube: WindowInfo = { app: "Chrome", title: "YouTube - Chrome" };
const editor: WindowInfo = { app: "Code", title: "main.ts" };
const own: WindowInfo = { app: "Calmora", title: "Calmora" };

const settings: SessionSettings = {
  ...DEFAULT_SESSION_SETTINGS,
  deviceId: "desktop-test",
  rules: [makeRule("deep", "block", "youtube")!, makeRule("rapid", "allow", "code")!],
  allowOnlyModes: ["rapid"],
};

const startAt = (
  seconds: number,
  plannedSec = 1500,
  extra: Partial<Extract<SessionAction, { kind: "start" }>> = {},
): SessionAction => ({
  kind: "start",
  atMs: s(seconds),
  id: "a".repeat(32),
  plannedSec,
  environment: "deep",
  intention: "  Write the report ",
  enforcement: "observed",
  ...extra,
});
const tick = (seconds: number, idleSec = 0, window: WindowInfo | null = editor): SessionAction => ({
  kind: "tick",
  atMs: s(seconds),
  idleSec,
  window,
});
const pause = (seconds: number): SessionAction => ({ kind: "pause", atMs: s(seconds) });
const resume = (seconds: number): SessionAction => ({ kind: "resume", atMs: s(seconds) });
const end = (seconds: number): SessionAction => ({ kind: "end", atMs: s(seconds) });
const backOff = (seconds: number): SessionAction => ({ kind: "backOff", atMs: s(seconds) });
const answer = (seconds: number, countAsFocus: boolean): SessionAction => ({
  kind: "answerIdle",
  atMs: s(seconds),
  countAsFocus,
});
const sentinel = (atMs: number, durationSec: number, source = "screen_on", graced?: boolean): SessionAction => ({
  kind: "sentinelLift",
  atMs,
  durationSec,
  source,
  graced,
});

function run(
  actions: SessionAction[],
  using: SessionSettings = settings,
  from: SessionState = INITIAL_SESSION_STATE,
): SessionState {
  return actions.reduce((state, action) => transition(state, action, using), from);
}

function ticks(fromSec: number, toSec: number): SessionAction[] {
  return Array.from({ length: toSec - fromSec + 1 }, (_, i) => tick(fromSec + i));
}

describe("starting", () => {
  it("begins a running session from the action", () => {
    const state = run([startAt(0)]);
    expect(state).toEqual({
      ...INITIAL_SESSION_STATE,
      lifecycle: "running",
      id: "a".repeat(32),
      startedAt: s(0),
      plannedSec: 1500,
      intention: "Write the report",
      enforcement: "observed",
      nowMs: s(0),
    });
  });

  it.each([
    [-5, 0],
    [1499.5, 1500],
    [NaN, 0],
  ])("takes a planned length of %d as %d", (plannedSec, expected) => {
    expect(run([startAt(0, plannedSec)]).plannedSec).toBe(expected);
  });

  it("treats a blank intention as none", () => {
    expect(run([startAt(0, 1500, { intention: "   " })]).intention).toBeNull();
  });

  it("replaces an active session without a record and clears a lost sensor", () => {
    const state = run([{ kind: "sensorLost", atMs: s(0) }, startAt(1), pause(5), startAt(10, 600, { id: "b".repeat(32) })]);
    expect(state).toMatchObject({
      lifecycle: "running",
      id: "b".repeat(32),
      startedAt: s(10),
      pauseStartedAt: null,
      sensorDegraded: false,
      record: null,
    });
  });

  it("moves only the time of an idle or ended session on ticks", () => {
    expect(run([tick(3)])).toEqual({ ...INITIAL_SESSION_STATE, nowMs: s(3) });
    const ended = run([startAt(0), end(60)]);
    expect(transition(ended, tick(90), settings)).toEqual({ ...ended, nowMs: s(90) });
  });
});

describe("time", () => {
  it("takes a tick from the past as now: no stretch and no momentum sample", () => {
    const before = run([startAt(0), tick(1), tick(2)]);
    const after = transition(before, tick(1), settings);
    expect(after.nowMs).toBe(s(2));
    expect(after.stretchSec).toBe(before.stretchSec);
    expect(after.momentum).toBe(before.momentum);
  });

  it("grows momentum by one sample per running tick and at most 5 s of stretch per tick", () => {
    const state = run([startAt(0), ...ticks(1, 10), tick(70)]);
    expect(state.momentum).toHaveLength(11);
    expect(state.stretchSec).toBe(15);
  });
});

describe("completion", () => {
  it("completes exactly at the planned end even when the tick comes late", () => {
    const state = run([startAt(0, 600), ...ticks(1, 3), tick(4000)]);
    expect(state).toMatchObject({ lifecycle: "ended", endedAt: s(600), nowMs: s(600) });
    expect(state.record).toMatchObject({ status: "completed", totalSec: 600, pausedSec: 0 });
  });

  it("completes on the tick whose elapsed seconds reach the plan", () => {
    expect(run([startAt(0, 600), tick(599)]).lifecycle).toBe("running");
    expect(run([startAt(0, 600), tick(600)]).record?.status).toBe("completed");
    expect(run([startAt(0, 600), { ...tick(0), atMs: s(599.5) }]).endedAt).toBe(s(600));
  });

  it("ends early or completed by the end action", () => {
    expect(run([startAt(0, 600), end(300)]).record).toMatchObject({ status: "ended_early", totalSec: 300 });
    expect(run([startAt(0, 600), end(600)]).record).toMatchObject({ status: "completed", totalSec: 600 });
  });
});

describe("pauses", () => {
  it.each([
    ["a pause of exactly 600 s goes on", [startAt(0), pause(100), tick(700)], { lifecycle: "paused" }, null],
    [
      "a pause over 600 s ends the session as interrupted at that tick",
      [startAt(0), pause(100), tick(700), tick(701)],
      { lifecycle: "ended", endedAt: s(701), pausedSec: 601 },
      { status: "interrupted", totalSec: 701, pausedSec: 601 },
    ],
    [
      "ending while paused before the planned end is early, the open pause counted",
      [startAt(0), pause(100), end(400)],
      { lifecycle: "ended", pausedSec: 300 },
      { status: "ended_early", totalSec: 400, pausedSec: 300 },
    ],
    [
      "a paused session stays paused across its planned end",
      [startAt(0, 300), pause(200), tick(400), tick(500)],
      { lifecycle: "paused", pauseStartedAt: s(200) },
      null,
    ],
    [
      "resumed after the planned end it completes at the end, the pause clamped in the record",
      [startAt(0, 300), pause(100), resume(650), tick(651)],
      { lifecycle: "ended", endedAt: s(300), pausedSec: 550 },
      { status: "completed", totalSec: 300, pausedSec: 300, ffi: null },
    ],
    [
      "ended while paused after the planned end it is completed at that time",
      [startAt(0, 300), pause(200), end(400)],
      { lifecycle: "ended", endedAt: s(400), pausedSec: 200 },
      { status: "completed", totalSec: 400, pausedSec: 200 },
    ],
  ])("%s", (_name, actions, expectedState, expectedRecord) => {
    const state = run(actions);
    expect(state).toMatchObject(expectedState);
    if (expectedRecord) expect(state.record).toMatchObject(expectedRecord);
    else expect(state.record).toBeNull();
  });

  it("resuming adds the pause and leaves pause and resume alone in other lifecycles", () => {
    const state = run([startAt(0), pause(10), resume(70), resume(80), tick(81), pause(90), pause(95)]);
    expect(state).toMatchObject({ lifecycle: "paused", pausedSec: 60, pauseStartedAt: s(90), pauseReason: "user", nowMs: s(95) });
  });

  it("derives elapsed, remaining and paused seconds", () => {
    const paused = run([startAt(0, 600), pause(100)]);
    expect(elapsedSeconds(paused, s(250))).toBe(250);
    expect(remainingSeconds(paused, s(250))).toBe(350);
    expect(pausedSecondsSoFar(paused, s(250.5))).toBe(151);
    expect(pausedSecondsSoFar(paused, s(50))).toBe(0);
    expect(remainingSeconds(paused, s(9000))).toBe(0);
    const ended = run([startAt(0, 600), end(120)]);
    expect(elapsedSeconds(ended, s(9000))).toBe(120);
    expect(remainingSeconds(ended)).toBeNull();
    expect(elapsedSeconds(INITIAL_SESSION_STATE)).toBe(0);
  });
});

describe("inactivity", () => {
  it("pauses backdated to the last input, then asks once input is back", () => {
    const paused = run([startAt(0), ...ticks(1, 400), tick(401, 300)]);
    expect(paused).toMatchObject({ lifecycle: "paused", pauseReason: "idle", pauseStartedAt: s(101), stretchSec: 0 });
    const stillAway = transition(paused, tick(450, 349), settings);
    expect(stillAway).toMatchObject({ lifecycle: "paused", nowMs: s(450) });
    const back = transition(stillAway, tick(460, 2), settings);
    expect(back).toMatchObject({
      lifecycle: "running",
      idleQuestion: { fromMs: s(101), toMs: s(460) },
      pausedSec: 0,
      pauseStartedAt: null,
      pauseReason: null,
    });
  });

  it.each([
    ["disowned: paused and an idle lift", false, 359, [{ ts: s(101), durationSec: 359, source: "idle" }]],
    ["counted as focus: nothing added", true, 0, []],
  ])("answering the question %s", (_name, countAsFocus, pausedSec, lifts) => {
    const state = run([startAt(0), tick(401, 300), tick(460, 2), tick(470), answer(480, countAsFocus)]);
    expect(state).toMatchObject({ idleQuestion: null, pausedSec, lifts });
  });

  it("adds an idle lift of 0 s for a question of 0 s", () => {
    const state = run([startAt(0), tick(0, 5000), tick(0, 0), answer(1, false)]);
    expect(state.lifts).toEqual([{ ts: s(0), durationSec: 0, source: "idle" }]);
  });

  it("stops backdating at the start of the session", () => {
    const state = run([startAt(0), tick(100, 5000)]);
    expect(state.pauseStartedAt).toBe(s(0));
  });

  it.each([NaN, Infinity, -1])("never takes an idle reading of %d as inactivity", (idleSec) => {
    expect(run([startAt(0), tick(10, idleSec)]).lifecycle).toBe("running");
  });

  it("with a threshold over 600 s ends as interrupted on the tick after detection", () => {
    const longThreshold = { ...settings, idleThresholdSec: 900 };
    const state = run([startAt(0), tick(1000, 900), tick(1001, 0)], longThreshold);
    expect(state).toMatchObject({ lifecycle: "ended", idleQuestion: null });
    expect(state.record?.status).toBe("interrupted");
  });

  it("with a threshold over 600 s asks when the backdating stopped at a recent start", () => {
    const longThreshold = { ...settings, idleThresholdSec: 900 };
    const state = run([startAt(0), tick(500, 900), tick(501, 0)], longThreshold);
    expect(state).toMatchObject({ lifecycle: "running", idleQuestion: { fromMs: s(0), toMs: s(501) } });
  });

  it("drops a pending question at the end, so its stretch counts as focus", () => {
    const state = run([startAt(0), tick(400, 300), tick(401, 0), end(500)]);
    expect(state).toMatchObject({ idleQuestion: null, pausedSec: 0 });
    expect(state.record).toMatchObject({ pausedSec: 0, lifts: [] });
  });

  it("a user pause keeps a pending question; resuming clears it", () => {
    const paused = run([startAt(0), tick(400, 300), tick(401, 0), pause(402)]);
    expect(paused.idleQuestion).toEqual({ fromMs: s(100), toMs: s(401) });
    expect(transition(paused, resume(410), settings).idleQuestion).toBeNull();
  });
});

describe("the block screen", () => {
  it("goes up over a blocked window and keeps its time while the window stays", () => {
    const state = run([startAt(0), tick(1, 0, youtube), tick(2, 0, { ...youtube, title: "YouTube - Music" })]);
    expect(state.interstitial).toEqual({ app: "Chrome", title: "YouTube - Chrome", shownAtMs: s(1) });
    expect(state.focusKey).toBe("chrome");
  });

  it.each<[string, SessionAction[], SessionState["interstitial"]]>([
    ["an allowed or neutral window takes it down", [tick(2, 0, editor)], null],
    ["no window takes it down", [tick(2, 0, null)], null],
    ["the program's own window leaves it up", [tick(2, 0, own)], { app: "Chrome", title: "YouTube - Chrome", shownAtMs: s(1) }],
    [
      "backing off takes it down, and a new one goes up at the next tick",
      [backOff(2), tick(3, 0, youtube)],
      { app: "Chrome", title: "YouTube - Chrome", shownAtMs: s(3) },
    ],
    ["a user pause takes it down", [pause(2)], null],
    ["inactivity takes it down", [tick(2, 400, youtube)], null],
    [
      "another blocked application replaces it",
      [tick(2, 0, { app: "Firefox", title: "youtube.com" })],
      { app: "Firefox", title: "youtube.com", shownAtMs: s(2) },
    ],
  ])("%s", (_name, actions, expected) => {
    expect(run([startAt(0), tick(1, 0, youtube), ...actions]).interstitial).toEqual(expected);
  });

  it("keeps the focus key through the program's own window", () => {
    expect(run([startAt(0), tick(1, 0, editor), tick(2, 0, own)]).focusKey).toBe("code");
  });

  it("blocks everything not allowed in an allow-only environment, shell windows excepted", () => {
    const rapid = (window: WindowInfo) => run([startAt(0, 1500, { environment: "rapid" }), tick(1, 0, window)]).interstitial;
    expect(rapid({ app: "Notepad", title: "todo" })).not.toBeNull();
    expect(rapid(editor)).toBeNull();
    expect(rapid({ app: "explorer.exe", title: "Downloads" })).toBeNull();
  });

  it("ignores rules of other environments", () => {
    expect(run([startAt(0, 1500, { environment: "learning" }), tick(1, 0, youtube)]).interstitial).toBeNull();
  });
});

describe("lifts from a sensing phone", () => {
  it("keeps the lift's own time, even before the start, and merges repeats by the longer duration", () => {
    const state = run([
      startAt(0),
      tick(30),
      sentinel(s(-20), 5),
      sentinel(s(-20), 3),
      sentinel(s(10), 4, "sentinel_pause", true),
      sentinel(s(-20), 12),
    ]);
    expect(state.lifts).toEqual([
      { ts: s(-20), durationSec: 12, source: "screen_on" },
      { ts: s(10), durationSec: 4, source: "sentinel_pause", graced: true },
    ]);
    expect(state.stretchSec).toBe(0);
    expect(state.nowMs).toBe(s(30));
  });

  it("normalises the source and the duration", () => {
    const state = run([startAt(0), sentinel(s(5), -3.2, "device_activity"), sentinel(s(6), 2.5, "weird")]);
    expect(state.lifts).toEqual([
      { ts: s(5), durationSec: 0, source: "screen_on" },
      { ts: s(6), durationSec: 3, source: "manual" },
    ]);
  });

  it("drops lifts while idle or ended; a lost sensor still marks the state", () => {
    const idle = run([sentinel(s(1), 5), { kind: "sensorLost", atMs: s(2) }]);
    expect(idle).toMatchObject({ lifts: [], sensorDegraded: true, nowMs: s(2) });
    const ended = run([startAt(0), end(100), sentinel(s(50), 5)]);
    expect(ended.lifts).toEqual([]);
  });
});

describe("the record", () => {
  it("is built with grace, reduced momentum, the score and the session's fields", () => {
    const graced = { ...settings, graceLifts: 1 };
    const actions = [
      startAt(0, 1500),
      ...ticks(1, 200),
      sentinel(s(150), 20),
      sentinel(s(100), 30),
      sentinel(s(120), 60, "sentinel_pause", true),
      { kind: "sensorLost", atMs: s(201) } as SessionAction,
      ...ticks(202, 1500),
    ];
    const state = run(actions, graced);
    expect(state.lifts.every((lift) => lift.graced !== true || lift.source === "sentinel_pause")).toBe(true);
    expect(state.momentum.length).toBeGreaterThan(1400);
    expect(state.record).toEqual({
      id: "a".repeat(32),
      accountId: null,
      origin: "desktop",
      ownerDeviceId: "desktop-test",
      startedAtUtc: "2025-03-04T09:00:00.000Z",
      endedAtUtc: "2025-03-04T09:25:00.000Z",
      plannedSec: 1500,
      totalSec: 1500,
      pausedSec: 0,
      lifts: [
        { atUtc: "2025-03-04T09:01:40.000Z", durationSec: 30, source: "screen_on", graced: true },
        { atUtc: "2025-03-04T09:02:00.000Z", durationSec: 60, source: "sentinel_pause", graced: true },
        { atUtc: "2025-03-04T09:02:30.000Z", durationSec: 20, source: "screen_on" },
      ],
      momentum: expect.any(Array),
      environment: "deep",
      intention: "Write the report",
      note: null,
      ffi: 94,
      status: "completed",
      enforcement: "observed",
      sensorDegraded: true,
      schemaVersion: 3,
      createdAtUtc: "2025-03-04T09:25:00.000Z",
    });
    const momentum = state.record!.momentum;
    expect(momentum).toHaveLength(120);
    expect(momentum[0]).toBe(state.momentum[0]);
    expect(momentum[119]).toBe(state.momentum.at(-1));
  });

  it("stores no score for a session too short to score", () => {
    expect(run([startAt(0), end(299)]).record).toMatchObject({ ffi: null, totalSec: 299 });
    expect(run([startAt(0), end(300)]).record).toMatchObject({ ffi: 100 });
  });
});

describe("identity of unchanged fields", () => {
  it("answers the same state when nothing changes", () => {
    const state = run([startAt(0), tick(1)]);
    expect(transition(state, backOff(1), settings)).toBe(state);
    expect(transition(state, answer(0, false), settings)).toBe(state);
    expect(transition(state, tick(1), settings)).toBe(state);
  });

  it("keeps every list that did not change", () => {
    const before = run([startAt(0), sentinel(s(0), 3), tick(1)]);
    const next = transition(before, tick(2), settings);
    expect(next.lifts).toBe(before.lifts);
    expect(next.momentum).not.toBe(before.momentum);
    const paused = transition(next, pause(3), settings);
    expect(paused.momentum).toBe(next.momentum);
    const repeated = transition(paused, sentinel(s(0), 1), settings);
    expect(repeated.lifts).toBe(paused.lifts);
  });
});
