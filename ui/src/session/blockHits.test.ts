import { closeNamesApp, EMPTY_HIT_LOG, finishHits, followTransition, hitCountsLine, recordClose, type HitLog } from "./blockHits";
import { transition } from "./sessionMachine";
import { INITIAL_SESSION_STATE, type RunningState, type SessionAction, type SessionState } from "./sessionState";

const running: RunningState = { ...INITIAL_SESSION_STATE, lifecycle: "running", id: "s1", startedAt: 0 };
const screen = { app: "Chromium", title: "YouTube - Chromium", shownAtMs: 5000 };
const up: RunningState = { ...running, interstitial: screen, nowMs: 5000 };
const tick: SessionAction = { kind: "tick", atMs: 6000, idleSec: 0, window: null };
const context = { pattern: "youtube", keepTitles: false };

function opened(): HitLog {
  return followTransition(EMPTY_HIT_LOG, running, tick, up, context);
}

describe("recording a hit", () => {
  it("opens one when the block screen comes up, with the title only when app names may be kept", () => {
    expect(opened()).toEqual({
      hits: [{ sessionId: "s1", atMs: 5000, pattern: "youtube", app: "Chromium", title: null, ending: null, recoveryMs: null }],
      openIndex: 0,
    });
    expect(followTransition(EMPTY_HIT_LOG, running, tick, up, { ...context, keepTitles: true }).hits[0].title).toBe(
      "YouTube - Chromium",
    );
  });

  it("keeps one hit while the same block screen stays up", () => {
    const log = opened();
    expect(followTransition(log, up, tick, { ...up, interstitial: { ...screen } }, context)).toBe(log);
  });

  it.each<[string, SessionAction, SessionState, string]>([
    ["Back to focus", { kind: "backOff", atMs: 7000 }, { ...up, interstitial: null }, "back"],
    [
      "a pause",
      { kind: "pause", atMs: 7000 },
      { ...up, interstitial: null, lifecycle: "paused", pauseStartedAt: 7000, pauseReason: "user" },
      "paused",
    ],
    ["the session's end", { kind: "end", atMs: 7000 }, transition(up, { kind: "end", atMs: 7000 }), "ended"],
    ["a window that is not blocked", tick, { ...up, interstitial: null }, "back"],
  ])("ends it with %s", (_, action, next, ending) => {
    const log = followTransition(opened(), up, action, next, context);
    expect(log.openIndex).toBeNull();
    expect(log.hits.map((hit) => hit.ending)).toEqual([ending]);
  });

  it("a new block screen ends the one before and opens another", () => {
    const next = { ...up, interstitial: { ...screen, shownAtMs: 9000 } };
    const log = followTransition(opened(), up, tick, next, context);
    expect(log.hits.map((hit) => [hit.atMs, hit.ending])).toEqual([
      [5000, "back"],
      [9000, null],
    ]);
    expect(log.openIndex).toBe(1);
  });
});

describe("closes by enforcement", () => {
  it.each<[string, string, boolean]>([
    ["chrome", "Google Chrome", true],
    ["discord", "Discord", true],
    ["chromium", "Chromium", true],
    ["chrome", "Chromium", false],
    ["", "Chromium", false],
  ])("%s names %s: %s", (name, app, expected) => {
    expect(closeNamesApp(name, app)).toBe(expected);
  });

  it("ends the hit whose block screen is over the closed app", () => {
    const log = recordClose(opened(), { sessionId: "s1", atMs: 5500, name: "chromium", pattern: "youtube" });
    expect(log.openIndex).toBeNull();
    expect(log.hits.map((hit) => hit.ending)).toEqual(["closed"]);
  });

  it("is a hit of its own otherwise, and leaves the open one open", () => {
    const log = recordClose(opened(), { sessionId: "s1", atMs: 5500, name: "discord", pattern: "Discord" });
    expect(log.openIndex).toBe(0);
    expect(log.hits.map((hit) => [hit.app, hit.pattern, hit.ending])).toEqual([
      ["Chromium", "youtube", null],
      ["discord", "Discord", "closed"],
    ]);
  });
});

describe("finishing a session's hits", () => {
  it("ends the open one with the session and measures each recovery from the focus ticks", () => {
    const log = recordClose(
      followTransition(opened(), up, { kind: "backOff", atMs: 7000 }, { ...up, interstitial: null }, context),
      { sessionId: "s1", atMs: 20_000, name: "discord", pattern: null },
    );
    const again = followTransition(log, running, tick, { ...up, interstitial: { ...screen, shownAtMs: 40_000 } }, context);
    const hits = finishHits(again, [
      { fromMs: 8000, toMs: 30_000 },
      { fromMs: 50_000, toMs: 50_000 },
    ]);
    expect(hits.map((hit) => [hit.atMs, hit.ending, hit.recoveryMs])).toEqual([
      [5000, "back", 3000],
      [20_000, "closed", 0],
      [40_000, "ended", 10_000],
    ]);
  });
});

describe("the running view's line", () => {
  it.each<[string, { pattern: string | null; app: string }[], string | null]>([
    ["none", [], null],
    ["one", [{ pattern: "YouTube", app: "Chromium" }], "Blocked YouTube"],
    [
      "counted per rule, in the order first caught, the app when no rule is known",
      [
        { pattern: "YouTube", app: "Chromium" },
        { pattern: null, app: "discord" },
        { pattern: "YouTube", app: "Firefox" },
      ],
      "Blocked YouTube · 2× · Blocked discord",
    ],
  ])("%s", (_, hits, expected) => {
    expect(hitCountsLine(hits)).toBe(expected);
  });
});
