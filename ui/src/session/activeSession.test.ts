// @vitest-environment node
import { keptSession, parseActiveSession, restoredSession, type StoredActiveSession } from "./activeSession";
import { traceFrom } from "./momentumTrace";
import { transition } from "./sessionMachine";
import { DEFAULT_SESSION_SETTINGS, INITIAL_SESSION_STATE, type SessionState } from "./sessionState";

const T0 = Date.UTC(2026, 2, 2, 9, 0);
const MIN = 60_000;

const running: SessionState = {
  ...INITIAL_SESSION_STATE,
  lifecycle: "running",
  id: "a".repeat(32),
  startedAt: T0,
  plannedSec: 1500,
  environment: "learning",
  intention: "Read",
  enforcement: "observed",
  lifts: [{ ts: T0 + MIN, durationSec: 8, source: "screen_on" }],
  momentum: traceFrom([0.28, 0.2847, 0.29]),
  stretchSec: 40,
  focusKey: "terminal",
  nowMs: T0 + 2 * MIN,
};

function kept(state: SessionState, savedAtMs: number): StoredActiveSession {
  const stored = keptSession(state, true);
  if (!stored) throw new Error("not active");
  return parseActiveSession(JSON.stringify(stored.copy(savedAtMs))) as StoredActiveSession;
}

describe("the stored active session", () => {
  it("round-trips what the session needs to go on, and nothing for a state that is not active", () => {
    expect(kept(running, T0 + 2 * MIN)).toMatchObject({
      id: running.id,
      lifecycle: "running",
      lifts: running.lifts,
      momentum: [0.28, 0.285, 0.29],
      locked: true,
      savedAtMs: T0 + 2 * MIN,
    });
    expect(keptSession(INITIAL_SESSION_STATE, false)).toBeNull();
    expect(keptSession(transition(running, { kind: "end", atMs: T0 + 2 * MIN }), false)).toBeNull();
  });

  it("keeps its shape while only time moves, and changes it with anything else", () => {
    const shape = (state: SessionState, locked = true) => keptSession(state, locked)?.shape;
    const later: SessionState = {
      ...running,
      momentum: traceFrom([0.28, 0.2847, 0.29, 0.31]),
      stretchSec: 41,
      nowMs: T0 + 3 * MIN,
    };
    expect(shape(later)).toBe(shape(running));
    expect(shape(running, false)).not.toBe(shape(running));
    expect(shape(transition(running, { kind: "pause", atMs: T0 + 3 * MIN }))).not.toBe(shape(running));
    expect(shape({ ...running, lifts: [...running.lifts, { ts: T0 + 2 * MIN, durationSec: 5, source: "manual" }] })).not.toBe(
      shape(running),
    );
  });

  it.each([
    ["no text", null],
    ["broken JSON", "{"],
    ["an array", "[]"],
    ["no id", JSON.stringify({ startedAt: T0, savedAtMs: T0, plannedSec: 60 })],
    ["a start that is no time", JSON.stringify({ id: "x", startedAt: "soon", savedAtMs: T0, plannedSec: 60 })],
    ["a negative length", JSON.stringify({ id: "x", startedAt: T0, savedAtMs: T0, plannedSec: -1 })],
  ])("reads %s as none", (_name, text) => {
    expect(parseActiveSession(text)).toBeNull();
  });

  it("reads unknown values as their defaults and drops lifts without a time", () => {
    const text = JSON.stringify({
      id: "x",
      startedAt: T0,
      savedAtMs: T0,
      plannedSec: 60,
      environment: "space",
      lifecycle: "paused",
      pauseReason: "nap",
      lifts: [{ ts: "then" }, { ts: T0, source: "device_activity" }],
    });
    expect(parseActiveSession(text)).toMatchObject({
      environment: "deep",
      lifecycle: "paused",
      pauseStartedAt: T0,
      pauseReason: "user",
      lifts: [{ ts: T0, durationSec: 0, source: "screen_on" }],
    });
  });
});

describe("a session taken up after a restart", () => {
  it("goes on until its planned end, with the time away noted as unmeasured", () => {
    const state = restoredSession(kept(running, T0 + 2 * MIN), T0 + 10 * MIN, DEFAULT_SESSION_SETTINGS);
    expect(state).toMatchObject({
      lifecycle: "running",
      startedAt: T0,
      plannedSec: 1500,
      stretchSec: 0,
      focusKey: null,
      interstitial: null,
      unmeasured: [{ fromMs: T0 + 2 * MIN, toMs: T0 + 10 * MIN }],
      nowMs: T0 + 10 * MIN,
      record: null,
    });
  });

  it.each<[string, SessionState, number]>([
    ["its planned end passed", running, T0 + 30 * MIN],
    [
      "its pause outlasted the longest pause",
      { ...running, lifecycle: "paused", pauseStartedAt: T0 + MIN, pauseReason: "user" },
      T0 + 12 * MIN,
    ],
  ])("ends as interrupted at the last known moment when %s", (_name, state, nowMs) => {
    const restored = restoredSession(kept(state, T0 + 2 * MIN), nowMs, DEFAULT_SESSION_SETTINGS);
    expect(restored.lifecycle).toBe("ended");
    expect(restored.endedAt).toBe(T0 + 2 * MIN);
    expect(restored.record).toMatchObject({ status: "interrupted", totalSec: 120, sensorDegraded: true });
    expect(restored.record?.note).toContain("too late for the session to go on");
  });
});
