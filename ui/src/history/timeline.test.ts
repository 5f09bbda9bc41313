// @vitest-environment node
import type { RecordedLift } from "../session/sessionRecord";
import { sessionRecord, useTimeZone } from "./testSupport";
import { buildTimeline, causeIcon } from "./timeline";

useTimeZone("Europe/Berlin");

const START = "2025-03-04T09:00:00.000Z";

function lift(atUtc: string, durationSec: number, fields: Partial<RecordedLift> = {}): RecordedLift {
  return { atUtc, durationSec, source: "screen_on", ...fields };
}

describe("the timeline of a session", () => {
  it("has nothing for a session without lifts", () => {
    expect(buildTimeline(sessionRecord({ lifts: [] }))).toEqual({ counted: 0, forgiven: 0, timeAwaySec: 0, entries: [] });
  });

  it("lists lifts by time with offset, local time, cause, away text and grace", () => {
    const timeline = buildTimeline(
      sessionRecord({
        startedAtUtc: START,
        lifts: [
          lift("2025-03-04T09:20:00.000Z", 3725, { source: "manual" }),
          lift("2025-03-04T09:01:05.000Z", 12, { graced: true }),
          lift("2025-03-04T09:05:00.000Z", 0, { source: "app_switch", detail: "Slack" }),
        ],
      }),
    );
    expect(timeline.counted).toBe(2);
    expect(timeline.forgiven).toBe(1);
    expect(timeline.timeAwaySec).toBe(3737);
    expect(timeline.entries.map(({ offset, at, cause, away, graced }) => [offset, at, cause, away, graced])).toEqual([
      ["1:05", "10:01", "Picked up the phone", "away for 0:12", true],
      ["5:00", "10:05", "Opened Slack", null, false],
      ["20:00", "10:20", "Paused by you", "away for 1:02:05", false],
    ]);
  });

  it("counts a lift whose time does not parse but gives it no row", () => {
    const timeline = buildTimeline(
      sessionRecord({ lifts: [lift("yesterday", 30), lift("2025-03-04T09:02:00.000Z", 5, { source: "idle" })] }),
    );
    expect(timeline.counted).toBe(2);
    expect(timeline.timeAwaySec).toBe(35);
    expect(timeline.entries.map((entry) => entry.cause)).toEqual(["No activity on the computer"]);
  });

  it("leaves the offset empty when the start does not parse", () => {
    const timeline = buildTimeline(sessionRecord({ startedAtUtc: "", lifts: [lift("2025-03-04T09:02:00.000Z", 5)] }));
    expect(timeline.entries[0].offset).toBe("");
  });

  it("adds no negative or broken durations to the time away", () => {
    const timeline = buildTimeline(sessionRecord({ lifts: [lift(START, -40), lift(START, Number.NaN), lift(START, 10.5)] }));
    expect(timeline.timeAwaySec).toBe(11);
    expect(timeline.entries.map((entry) => entry.away)).toEqual([null, null, "away for 0:11"]);
  });
});

describe("the icon of a cause", () => {
  it.each([
    ["Phone call", "phone"],
    ["Picked up the phone", "phone"],
    ["Paused by you", "pause"],
    ["No activity on the computer", "clock"],
    ["Went past a block", "alert"],
    ["Went past the block on YouTube", "alert"],
    ["Opened Slack", "laptop"],
    ["Switched to another app", "laptop"],
  ])("%s shows %s", (cause, icon) => {
    expect(causeIcon(cause)).toBe(icon);
  });
});
