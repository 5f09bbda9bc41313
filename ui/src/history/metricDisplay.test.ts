// @vitest-environment node
import type { MetricResult } from "../session/metrics";
import { deepWorkDisplay, metricDisplay } from "./metricDisplay";

describe("how a metric shows", () => {
  it.each<[string, MetricResult<number | string>, string, string]>([
    ["a measured value", { state: "ready", value: 82, confidence: "measured", sampleSize: 4 }, "82", "4 sessions"],
    ["one session", { state: "ready", value: 82, confidence: "measured", sampleSize: 1 }, "82", "1 session"],
    [
      "a partial value",
      { state: "ready", value: "High", confidence: "partial", sampleSize: 5 },
      "High",
      "5 sessions · mixed enforcement",
    ],
    [
      "too few sessions",
      { state: "insufficient", needed: 5, have: 3, reason: "Building your baseline" },
      "—",
      "Building your baseline (3 of 5)",
    ],
    [
      "nothing to compare",
      { state: "unavailable", reason: "No comparable week before this one" },
      "—",
      "No comparable week before this one",
    ],
  ])("%s", (_, result, main, secondary) => {
    expect(metricDisplay(result)).toEqual({ main, secondary });
  });

  it("adds a unit through the value's own format", () => {
    expect(metricDisplay({ state: "ready", value: 7, confidence: "measured", sampleSize: 3 }, (v) => `${v} pts`).main).toBe(
      "7 pts",
    );
  });

  it.each([
    [1.175, "1h 11m"],
    [0.5, "30m"],
    [0, "0m"],
  ])("deep work of %s hours shows as %s", (hours, text) => {
    expect(deepWorkDisplay({ state: "ready", value: hours, confidence: "measured", sampleSize: 2 }).main).toBe(text);
  });
});
