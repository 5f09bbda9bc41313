import { followPauses, interruptionRecoveries } from "./interruptionRecovery";
import { transition } from "./sessionMachine";
import { INITIAL_SESSION_STATE, type PausedState, type SessionState } from "./sessionState";

const S = 1000;

describe("recovery of the session's own interruptions", () => {
  it("measures idle stretches, pickups and pauses from their end to the first minute back", () => {
    const runs = [
      { fromMs: 0, toMs: 100 * S },
      { fromMs: 130 * S, toMs: 200 * S },
      { fromMs: 300 * S, toMs: 330 * S },
    ];
    const recoveries = interruptionRecoveries(
      "s1",
      [
        { ts: 100 * S, durationSec: 20, source: "idle" },
        { ts: 10 * S, durationSec: 5, source: "screen_on" },
        { ts: 280 * S, durationSec: 0, source: "sentinel_pause", graced: true },
      ],
      [{ fromMs: 205 * S, toMs: 240 * S }],
      runs,
    );
    expect(recoveries.map((recovery) => [recovery.kind, recovery.atMs / S, recovery.recoveryMs])).toEqual([
      ["screen_on", 10, 0],
      ["idle", 100, 10 * S],
      ["pause", 205, null],
      ["sentinel_pause", 280, null],
    ]);
    expect(recoveries.every((recovery) => recovery.sessionId === "s1")).toBe(true);
  });

  const paused: PausedState = {
    ...INITIAL_SESSION_STATE,
    id: "s1",
    startedAt: 0,
    lifecycle: "paused",
    pauseReason: "user",
    pauseStartedAt: 50 * S,
  };
  it.each<[string, SessionState, number]>([
    [
      "a pause the user took and resumed",
      { ...paused, lifecycle: "running", pauseReason: null, pauseStartedAt: null, nowMs: 90 * S },
      1,
    ],
    ["a pause still open", { ...paused, nowMs: 60 * S }, 0],
    ["a pause the session ended in", transition(paused, { kind: "end", atMs: 90 * S }), 0],
  ])("notes %s: %i", (_, next, count) => {
    const pauses = followPauses([], paused, next);
    expect(pauses).toHaveLength(count);
    if (count === 1) expect(pauses[0]).toEqual({ fromMs: 50 * S, toMs: 90 * S });
  });

  it("does not note an inactivity pause: its stretch becomes an idle lift when disowned", () => {
    const idle = { ...paused, pauseReason: "idle" as const };
    expect(followPauses([], idle, { ...idle, lifecycle: "running", pauseReason: null, pauseStartedAt: null })).toEqual([]);
  });
});
