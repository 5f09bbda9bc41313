// @vitest-environment node
import { reportFacts, reportHeadline } from "./sessionReport";
import { sessionRecord, useTimeZone } from "./testSupport";
import { buildTimeline } from "./timeline";

useTimeZone("Europe/Berlin");

const NOW = Date.parse("2025-03-05T09:00:00.000Z");

function factsOf(fields: Parameters<typeof sessionRecord>[0]) {
  const record = sessionRecord(fields);
  return reportFacts(record, buildTimeline(record)).map(({ caption, value }) => `${caption} ${value}`);
}

describe("the session report's headline and facts", () => {
  it.each([
    [
      { status: "completed" as const, intention: "Write" },
      { day: "Yesterday 10:00", intention: "Write", outcome: "completed" },
    ],
    [{ status: "interrupted" as const }, { day: "Yesterday 10:00", intention: null, outcome: "ended early" }],
    [{ status: "ended_early" as const }, { day: "Yesterday 10:00", intention: null, outcome: "ended early" }],
  ])("headline %#", (fields, headline) => {
    expect(reportHeadline(sessionRecord(fields), NOW)).toEqual(headline);
  });

  it("shows no forgiven lifts and no time away for a session without lifts", () => {
    expect(factsOf({ lifts: [], pausedSec: 300, ffi: 80 })).toEqual(["FFI 80", "Focused 20m", "Paused 5m", "Interruptions 0"]);
  });

  it("shows a missing score as a dash", () => {
    expect(factsOf({ ffi: null, totalSec: 200 })[0]).toBe("FFI —");
  });

  it("counts a forgiven lift under Forgiven, not Interruptions, and adds the time away", () => {
    expect(
      factsOf({
        lifts: [
          { atUtc: "2025-03-04T09:05:00.000Z", durationSec: 90, source: "screen_on", graced: true },
          { atUtc: "2025-03-04T09:10:00.000Z", durationSec: 30, source: "idle" },
        ],
      }),
    ).toEqual(["FFI 100", "Focused 25m", "Paused 0m", "Interruptions 1", "Forgiven 1", "Time away 2m"]);
  });
});
