// @vitest-environment node
import type { MetricResult } from "../session/metrics";
import { emptyWeekText, focusedHoursText, insightLine, sessionRowDetail, weekComparison } from "./journeyTexts";
import { sessionRecord, useTimeZone } from "./testSupport";

useTimeZone("Europe/Berlin");

const ready = <T>(value: T): MetricResult<T> => ({ state: "ready", value, confidence: "measured", sampleSize: 5 });

describe("the Journey page's texts", () => {
  it.each([
    [9.96 * 3600, "10.0"],
    [10.4 * 3600, "10"],
    [1.25 * 3600, "1.3"],
    [0, "0.0"],
  ])("%s s of deep work show as %s hours", (seconds, text) => {
    expect(focusedHoursText(seconds)).toBe(text);
  });

  it.each([
    [7200, 3300, "▲ 1h 5m more than the week before"],
    [3600, 3600, "▲ 0m more than the week before"],
    [1800, 3600, "▼ 30m less than the week before"],
    [3600, 0, null],
  ])("%s s against %s s before reads %s", (now, before, text) => {
    expect(weekComparison(now, before)).toBe(text);
  });

  it.each<[string, Parameters<typeof insightLine>[0], string]>([
    [
      "two scored sessions",
      {
        avgFfi: { state: "insufficient", needed: 3, have: 2, reason: "Not enough scored sessions this week" },
        ffiDelta: { state: "unavailable", reason: "No comparable week before this one" },
        consistency: { state: "insufficient", needed: 5, have: 2, reason: "Building your baseline" },
      },
      "No average yet — not enough scored sessions this week (2 of 3).",
    ],
    [
      "an average alone",
      {
        avgFfi: ready(82),
        ffiDelta: { state: "unavailable", reason: "No comparable week before this one" },
        consistency: { state: "insufficient", needed: 5, have: 3, reason: "Building your baseline" },
      },
      "Average focus score 82.",
    ],
    [
      "a fall and steady scores",
      { avgFfi: ready(82), ffiDelta: ready(-3), consistency: ready("High") },
      "Average focus score 82 (-3 on the week before) · consistency High.",
    ],
    [
      "a rise",
      { avgFfi: ready(82), ffiDelta: ready(5), consistency: ready("Variable") },
      "Average focus score 82 (5 on the week before) · consistency Variable.",
    ],
  ])("the insight line for %s", (_, summary, text) => {
    expect(insightLine(summary)).toBe(text);
  });

  it("names an empty week", () => {
    expect(emptyWeekText("3 – 9 March 2025", true)).toBe("No sessions this week.");
    expect(emptyWeekText("3 – 9 March 2025", false)).toBe("No sessions in 3 – 9 March 2025.");
  });

  it.each([
    [{}, "Today 10:00 · 25m · 0 interruptions"],
    [
      { lifts: [{ atUtc: "2025-03-04T09:01:00.000Z", durationSec: 3, source: "idle" as const }], pausedSec: 300 },
      "Today 10:00 · 20m · 1 interruption",
    ],
    [
      {
        status: "ended_early" as const,
        lifts: [
          { atUtc: "2025-03-04T09:01:00.000Z", durationSec: 3, source: "idle" as const },
          { atUtc: "2025-03-04T09:02:00.000Z", durationSec: 3, source: "idle" as const, graced: true as const },
        ],
      },
      "Today 10:00 · 25m · 1 interruption · ended early",
    ],
    [{ pausedSec: 9999 }, "Today 10:00 · 0m · 0 interruptions"],
  ])("a session row reads %#", (fields, text) => {
    expect(sessionRowDetail(sessionRecord(fields), Date.parse("2025-03-04T18:00:00.000Z"))).toBe(text);
  });
});
