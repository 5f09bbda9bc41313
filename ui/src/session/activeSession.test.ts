// @vitest-environment node
import { parseActiveSession, restoredSession, storedActiveSession, type StoredActiveSession } from "./activeSession";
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
  const stored = storedActiveSession(state, true, savedAtMs);
  if (!stored) throw new Error("not active");
  return parseActiveSession(JSON.stringify(stored)) as StoredActiveSession;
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
    expect(storedActiveSession(INITIAL_SESSION_STATE, false, T0)).toBeNull();
    expect(storedActiveSession(transition(running, { kind: "end", atMs: T0 + 2 * MIN }), false, T0)).toBeNull();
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
