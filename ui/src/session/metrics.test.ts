// @vitest-environment node
import { averageScore, consistency, deepWork, scoreChange, type ScoredSession } from "./metrics";

function session(ffi: number | null, extra: Partial<ScoredSession> = {}): ScoredSession {
  return { totalSec: 1500, pausedSec: 0, lifts: [], ffi, enforcement: "observed", sensorDegraded: false, ...extra };
}

const scores = (...values: number[]) => values.map((value) => session(value));

describe("deepWork", () => {
  it("adds deep work of every session, scored or not, in hours", () => {
    const sessions = [
      session(88, { lifts: [{}, {}, { graced: true }] }),
      session(null, { totalSec: 200 }),
      session(74, { pausedSec: 300, lifts: [{}] }),
    ];
    expect(deepWork(sessions)).toEqual({
      state: "ready",
      value: (1320 + 0 + 1110) / 3600,
      confidence: "measured",
      sampleSize: 3,
    });
  });

  it.each([
    ["mixed enforcement", [session(80), session(80, { enforcement: "trusted" })], "partial"],
    ["a degraded sensor", [session(80), session(80, { sensorDegraded: true })], "partial"],
    ["an empty enforcement does not mix", [session(80), session(80, { enforcement: "" })], "measured"],
  ])("is downgraded by %s", (_name, sessions, confidence) => {
    expect(deepWork(sessions)).toMatchObject({ state: "ready", confidence });
  });
});

describe("averageScore", () => {
  it.each([
    [
      "two scored sessions are not enough",
      [...scores(80, 90), session(null)],
      { state: "insufficient", needed: 3, have: 2, reason: "Not enough scored sessions this week" },
    ],
    [
      "the mean rounds halves up",
      [...scores(80, 81, 81, 81), session(null)],
      { state: "ready", value: 81, confidence: "measured", sampleSize: 4 },
    ],
    ["80.5 becomes 81", scores(80, 81, 80, 81), { state: "ready", value: 81, confidence: "measured", sampleSize: 4 }],
    [
      "one trusted session among observed ones is partial",
      [...scores(70, 80), session(90, { enforcement: "trusted" })],
      { state: "ready", value: 80, confidence: "partial", sampleSize: 3 },
    ],
    [
      "a degraded sensor does not downgrade the average",
      [...scores(70, 80), session(90, { sensorDegraded: true })],
      { state: "ready", value: 80, confidence: "measured", sampleSize: 3 },
    ],
  ])("%s", (_name, sessions, expected) => {
    expect(averageScore(sessions)).toEqual(expected);
  });
});

describe("scoreChange", () => {
  it("takes last week's sample size and confidence", () => {
    const thisWeek = averageScore(scores(80, 90, 85));
    const lastWeek = averageScore([...scores(70, 70), session(70, { enforcement: "trusted" }), session(70)]);
    expect(scoreChange(thisWeek, lastWeek)).toEqual({ state: "ready", value: 15, confidence: "partial", sampleSize: 4 });
  });

  it("is unavailable when either week has no average", () => {
    const unavailable = { state: "unavailable", reason: "No comparable week before this one" };
    expect(scoreChange(averageScore(scores(80, 90)), averageScore(scores(80, 90, 70)))).toEqual(unavailable);
    expect(scoreChange(averageScore(scores(80, 90, 70)), averageScore([]))).toEqual(unavailable);
  });
});

describe("consistency", () => {
  it.each([
    ["a spread of about 2.8 is high", scores(80, 82, 78, 85, 79), "High"],
    ["a spread of about 11.2 is moderate", scores(60, 90, 70, 75, 80), "Moderate"],
    ["a wide spread is variable", scores(20, 90, 40, 95, 60), "Variable"],
    ["only the last five count", [...scores(0, 100), ...scores(80, 82, 78, 85, 79)], "High"],
    ["unscored sessions are skipped", [...scores(80, 82), session(null), ...scores(78, 85, 79)], "High"],
  ])("%s", (_name, sessions, label) => {
    expect(consistency(sessions)).toEqual({ state: "ready", value: label, confidence: "measured", sampleSize: 5 });
  });

  it("needs five scored sessions", () => {
    expect(consistency([...scores(80, 80, 80, 80), session(null)])).toEqual({
      state: "insufficient",
      needed: 5,
      have: 4,
      reason: "Building your baseline",
    });
  });

  it.each([
    ["mixed enforcement among the five", [...scores(80, 80, 80, 80), session(80, { enforcement: "trusted" })], "partial"],
    ["a degraded sensor among the five", [...scores(80, 80, 80, 80), session(80, { sensorDegraded: true })], "partial"],
    ["a trusted session before the five", [session(80, { enforcement: "trusted" }), ...scores(80, 80, 80, 80, 80)], "measured"],
  ])("confidence with %s", (_name, sessions, confidence) => {
    expect(consistency(sessions)).toMatchObject({ state: "ready", confidence });
  });
});
