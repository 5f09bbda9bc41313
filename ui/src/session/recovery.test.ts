import { DEFAULT_SESSION_SETTINGS, INITIAL_SESSION_STATE, type RunningState, type SessionState } from "./sessionState";
import { focusRunsOf, isFocusTick, median, msUntilFocus, msUntilSettled, type FocusTick } from "./recovery";

const S = 1000;
/** A tick a second from `fromSec` to `toSec` (inclusive), all focus or not. */
function ticks(fromSec: number, toSec: number, focus: boolean): FocusTick[] {
  return Array.from({ length: toSec - fromSec + 1 }, (_, index) => ({ atMs: (fromSec + index) * S, focus }));
}

describe("isFocusTick", () => {
  const running: RunningState = { ...INITIAL_SESSION_STATE, lifecycle: "running", id: "s", startedAt: 0, environment: "deep" };
  const settings = {
    ...DEFAULT_SESSION_SETTINGS,
    rules: [{ id: "deep:block:youtube", environment: "deep" as const, kind: "block" as const, pattern: "youtube" }],
  };
  const editor = { app: "Code", title: "notes.md" };
  it.each<[string, SessionState, { app: string; title: string | null } | null, number, boolean]>([
    ["an unblocked window while running", running, editor, 3, true],
    ["a blocked window", running, { app: "Chromium", title: "YouTube - Chromium" }, 3, false],
    ["Calmora's own window, the block screen among them", running, { app: "Calmora", title: "Calmora" }, 3, false],
    ["no window", running, null, 3, false],
    ["idle at the threshold", running, editor, 300, false],
    [
      "while the block screen is up",
      { ...running, interstitial: { app: "Chromium", title: null, shownAtMs: 0 } },
      editor,
      3,
      false,
    ],
    ["while paused", { ...running, lifecycle: "paused", pauseStartedAt: 0, pauseReason: "user" }, editor, 3, false],
  ])("%s", (_, state, window, idleSec, expected) => {
    expect(isFocusTick(state, window, idleSec, settings)).toBe(expected);
  });
});

describe("recovery from a tick sequence", () => {
  it.each<[string, FocusTick[], number, number | null]>([
    ["the first focus tick after the hit", [...ticks(10, 14, false), ...ticks(15, 20, true)], 10 * S, 5 * S],
    ["a hit while already on a focus window", ticks(0, 20, true), 7.5 * S, 0],
    ["focus before the hit does not count", [...ticks(0, 9, true), ...ticks(10, 30, false)], 10 * S, null],
    ["never back", ticks(10, 30, false), 10 * S, null],
    ["ticks given out of order", [...ticks(15, 20, true), ...ticks(10, 14, false)].reverse(), 10 * S, 5 * S],
  ])("until focus: %s", (_, sequence, fromMs, expected) => {
    expect(msUntilFocus(focusRunsOf(sequence), fromMs)).toBe(expected);
  });

  it.each<[string, FocusTick[], number, number | null]>([
    ["a full minute from the first focus tick", [...ticks(100, 104, false), ...ticks(105, 170, true)], 100 * S, 5 * S],
    [
      "a short stretch back does not count; the minute that follows does",
      [...ticks(100, 110, true), ...ticks(111, 120, false), ...ticks(121, 181, true)],
      100 * S,
      21 * S,
    ],
    ["a run that began before the end counts from the end", ticks(50, 200, true), 100 * S, 0],
    ["less than a minute left in the session", [...ticks(100, 120, false), ...ticks(121, 170, true)], 100 * S, null],
    ["exactly a minute", [...ticks(100, 109, false), ...ticks(110, 170, true)], 100 * S, 10 * S],
  ])("until settled: %s", (_, sequence, endMs, expected) => {
    expect(msUntilSettled(focusRunsOf(sequence), endMs)).toBe(expected);
  });
});

describe("median", () => {
  it.each<[number[], number | null]>([
    [[], null],
    [[4000], 4000],
    [[9000, 1000, 5000], 5000],
    [[1000, 2000, 4000, 9000], 3000],
    [[1000, 2001], 1501],
    [[Number.NaN, 3000], 3000],
  ])("of %j is %s", (values, expected) => {
    expect(median(values)).toBe(expected);
  });
});
