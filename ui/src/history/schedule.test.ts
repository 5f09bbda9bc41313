// @vitest-environment node
import { buildSchedule, msUntilNextDay, type RunningSession } from "./schedule";
import { blockPlacement, hourLabels, nowMarker } from "./scheduleGrid";
import { sessionRecord, useTimeZone } from "./testSupport";

useTimeZone("Europe/Berlin");

// Wednesday 5 March 2025, 10:00 in Berlin (UTC+1).
const TODAY = Date.parse("2025-03-05T09:00:00.000Z");

function stored(id: string, startedAtUtc: string, endedAtUtc: string) {
  return sessionRecord({ id, startedAtUtc, endedAtUtc });
}

function segmentsOf(schedule: ReturnType<typeof buildSchedule>) {
  return schedule.segments.map(({ span, day, startHours, endHours }) => [span.key, day, startHours, endHours]);
}

describe("the week schedule", () => {
  it("knows today and the week's eight local midnights", () => {
    const schedule = buildSchedule([], null, TODAY);
    expect(schedule.todayIndex).toBe(2);
    expect(schedule.midnights).toHaveLength(8);
    expect(new Date(schedule.midnights[0]).toISOString()).toBe("2025-03-02T23:00:00.000Z");
    expect(new Date(schedule.midnights[7]).toISOString()).toBe("2025-03-09T23:00:00.000Z");
    expect(schedule.segments).toEqual([]);
    expect(schedule.axisStartHours).toBe(6);
  });

  it.each<[string, [string, string, string][], RunningSession | null, (string | number)[][], number]>([
    [
      "a session across midnight is cut in two and moves the axis to 0",
      [["late", "2025-03-04T22:30:00.000Z", "2025-03-04T23:30:00.000Z"]],
      null,
      [
        ["late", 1, 23.5, 24],
        ["late", 2, 0, 0.5],
      ],
      0,
    ],
    [
      "a session from last Sunday shows only its Monday part",
      [["overnight", "2025-03-02T21:00:00.000Z", "2025-03-03T00:30:00.000Z"]],
      null,
      [["overnight", 0, 0, 1.5]],
      0,
    ],
    [
      "a session of no length is a block of no width",
      [["instant", "2025-03-06T09:00:00.000Z", "2025-03-06T09:00:00.000Z"]],
      null,
      [["instant", 3, 10, 10]],
      6,
    ],
    [
      "an end before the start counts as the start",
      [["backwards", "2025-03-06T09:00:00.000Z", "2025-03-06T08:00:00.000Z"]],
      null,
      [["backwards", 3, 10, 10]],
      6,
    ],
    [
      "a running session ending next week is cut at this week's end",
      [],
      { startMs: Date.parse("2025-03-09T22:00:00.000Z"), plannedSec: 7200, environment: "deep", intention: null },
      [["live", 6, 23, 24]],
      6,
    ],
    [
      "a session starting at 04:10 moves the axis to 3",
      [["early", "2025-03-07T03:10:00.000Z", "2025-03-07T04:00:00.000Z"]],
      null,
      [["early", 4, 4 + 10 / 60, 5]],
      3,
    ],
    [
      "a session starting at 06:00 keeps the axis at 6",
      [["six", "2025-03-07T05:00:00.000Z", "2025-03-07T06:00:00.000Z"]],
      null,
      [["six", 4, 6, 7]],
      6,
    ],
    [
      "sessions outside the week, without times or ending as it begins leave no block",
      [
        ["before", "2025-03-01T09:00:00.000Z", "2025-03-01T10:00:00.000Z"],
        ["after", "2025-03-09T23:00:00.000Z", "2025-03-09T23:30:00.000Z"],
        ["broken", "not a time", "2025-03-05T10:00:00.000Z"],
        ["ends-at-week-start", "2025-03-02T22:00:00.000Z", "2025-03-02T23:00:00.000Z"],
      ],
      null,
      [],
      6,
    ],
  ])("%s", (_, sessions, running, segments, axisStart) => {
    const schedule = buildSchedule(
      sessions.map(([id, start, end]) => stored(id, start, end)),
      running,
      TODAY,
    );
    expect(segmentsOf(schedule)).toEqual(segments);
    expect(schedule.axisStartHours).toBe(axisStart);
  });

  it("orders spans by start and lists today's, the running one included", () => {
    const schedule = buildSchedule(
      [
        stored("wednesday", "2025-03-05T07:00:00.000Z", "2025-03-05T07:25:00.000Z"),
        stored("tuesday-night", "2025-03-04T22:30:00.000Z", "2025-03-04T23:30:00.000Z"),
        stored("tuesday", "2025-03-04T09:00:00.000Z", "2025-03-04T09:25:00.000Z"),
        stored("thursday", "2025-03-06T09:00:00.000Z", "2025-03-06T09:25:00.000Z"),
      ],
      { startMs: TODAY, plannedSec: 1500, environment: "creative", intention: "Sketch" },
      TODAY,
    );
    expect(schedule.segments.map((segment) => segment.span.key)).toEqual([
      "tuesday",
      "tuesday-night",
      "tuesday-night",
      "wednesday",
      "live",
      "thursday",
    ]);
    expect(schedule.todaySpans.map((span) => span.key)).toEqual(["tuesday-night", "wednesday", "live"]);
    expect(schedule.todaySpans.at(-1)).toMatchObject({ status: null, focusedSec: 1500, environment: "creative" });
  });

  it("gives stored spans their focused seconds", () => {
    const schedule = buildSchedule(
      [sessionRecord({ totalSec: 1500, pausedSec: 300 }), sessionRecord({ id: "x", pausedSec: 9000 })],
      null,
      TODAY,
    );
    expect(schedule.todaySpans).toEqual([]);
    expect(schedule.segments.map((segment) => segment.span.focusedSec)).toEqual([1200, 0]);
  });

  it("places sessions on the clock of a day that changes to summer time", () => {
    const sunday = Date.parse("2025-03-30T10:00:00.000Z");
    // 01:30 winter time to 03:30 summer time: one hour of real time.
    const schedule = buildSchedule([stored("dst", "2025-03-30T00:30:00.000Z", "2025-03-30T01:30:00.000Z")], null, sunday);
    expect(segmentsOf(schedule)).toEqual([["dst", 6, 1.5, 3.5]]);
    expect((schedule.midnights[7] - schedule.midnights[0]) / 3_600_000).toBe(167);
  });

  it.each([
    ["2025-03-05T09:00:00.000Z", 14 * 3_600_000 + 1000],
    ["2025-03-05T22:59:59.500Z", 1500],
    ["2025-03-05T22:59:59.999Z", 1001],
    ["2025-03-05T23:00:00.000Z", 24 * 3_600_000 + 1000],
    ["2025-03-29T23:00:00.000Z", 23 * 3_600_000 + 1000],
  ])("at %s the day moves on in %s ms", (now, delay) => {
    expect(msUntilNextDay(Date.parse(now))).toBe(delay);
  });
});

describe("the week grid", () => {
  const segment = (startHours: number, endHours: number) => ({
    span: { key: "k", environment: "deep", startMs: 0, endMs: 0, intention: null, status: "completed", focusedSec: 0 },
    day: 0,
    startHours,
    endHours,
  });

  it.each([
    [9, 12, 6, { left: 1 / 6, width: 1 / 6, showsLabel: true }],
    [9, 10, 6, { left: 1 / 6, width: 1 / 18, showsLabel: false }],
    [0, 24, 0, { left: 0, width: 1, showsLabel: true }],
    [10, 10, 6, { left: 4 / 18, width: 0, showsLabel: false }],
  ])("a block from %s to %s on an axis from %s", (start, end, axis, placement) => {
    const placed = blockPlacement(segment(start, end), axis);
    expect(placed.left).toBeCloseTo(placement.left, 12);
    expect(placed.width).toBeCloseTo(placement.width, 12);
    expect(placed.showsLabel).toBe(placement.showsLabel);
  });

  it.each([
    ["2025-03-05T14:00:00.000Z", 6, 0.5],
    ["2025-03-05T04:00:00.000Z", 6, null],
    ["2025-03-05T04:00:00.000Z", 3, 2 / 21],
    ["2025-03-05T23:30:00.000Z", 6, null],
  ])("the marker at %s on an axis from %s sits at %s", (now, axis, at) => {
    const marker = nowMarker(Date.parse(now), TODAY, axis);
    if (at === null) expect(marker).toBeNull();
    else expect(marker).toBeCloseTo(at, 12);
  });

  it.each([
    [6, ["06", "09", "12", "15", "18", "21", "24"]],
    [3, ["03", "06", "09", "12", "15", "18", "21", "24"]],
    [0, ["00", "03", "06", "09", "12", "15", "18", "21", "24"]],
  ])("hour labels from %s", (axis, labels) => {
    expect(hourLabels(axis)).toEqual(labels);
  });
});
