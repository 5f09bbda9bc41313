// @vitest-environment node
import { useTimeZone, withTimeZone } from "./testSupport";
import { dayBoundaries, weekAfter, weekBefore, weekLabel, weekOf } from "./week";

useTimeZone("Europe/Berlin");

const HOUR = 3_600_000;

describe("weeks in Berlin", () => {
  it("runs in the zone it asks for", () => {
    expect(new Date(Date.parse("2025-07-01T12:00:00.000Z")).getTimezoneOffset()).toBe(-120);
  });

  it.each([
    ["Wednesday", "2025-03-05T09:00:00.000Z"],
    ["Monday 00:00", "2025-03-02T23:00:00.000Z"],
    ["Sunday 23:50", "2025-03-09T22:50:00.000Z"],
    ["the last instant", "2025-03-09T22:59:59.999Z"],
  ])("%s belongs to the week from Monday 3 March", (_, time) => {
    expect(weekOf(Date.parse(time))).toEqual({
      fromMs: Date.parse("2025-03-02T23:00:00.000Z"),
      toMs: Date.parse("2025-03-09T23:00:00.000Z"),
      fromUtc: "2025-03-02T23:00:00.000Z",
      toUtc: "2025-03-09T23:00:00.000Z",
    });
  });

  it.each([
    ["into summer time", "2025-03-27T12:00:00.000Z", "2025-03-23T23:00:00.000Z", "2025-03-30T22:00:00.000Z", 167],
    ["out of summer time", "2025-10-22T12:00:00.000Z", "2025-10-19T22:00:00.000Z", "2025-10-26T23:00:00.000Z", 169],
  ])("a week across the change %s runs from Monday to Monday local time", (_, time, from, to, hours) => {
    const week = weekOf(Date.parse(time));
    expect([week.fromUtc, week.toUtc]).toEqual([from, to]);
    expect((week.toMs - week.fromMs) / HOUR).toBe(hours);
    expect(new Date(week.toMs).getHours()).toBe(0);
  });

  it("steps to the weeks before and after across a change of time", () => {
    const summerWeek = weekOf(Date.parse("2025-04-02T12:00:00.000Z"));
    expect(weekBefore(summerWeek).fromUtc).toBe("2025-03-23T23:00:00.000Z");
    expect(weekBefore(summerWeek).toMs).toBe(summerWeek.fromMs);
    expect(weekAfter(weekBefore(summerWeek))).toEqual(summerWeek);
    expect(weekAfter(summerWeek).fromMs).toBe(summerWeek.toMs);
  });

  it("has its eight midnights on the local calendar", () => {
    const midnights = dayBoundaries(weekOf(Date.parse("2025-03-27T12:00:00.000Z")));
    expect(midnights.map((ms) => new Date(ms).toISOString())).toEqual([
      "2025-03-23T23:00:00.000Z",
      "2025-03-24T23:00:00.000Z",
      "2025-03-25T23:00:00.000Z",
      "2025-03-26T23:00:00.000Z",
      "2025-03-27T23:00:00.000Z",
      "2025-03-28T23:00:00.000Z",
      "2025-03-29T23:00:00.000Z",
      "2025-03-30T22:00:00.000Z",
    ]);
  });

  it.each([
    ["2025-03-05T09:00:00.000Z", "3 – 9 March 2025"],
    ["2025-04-30T09:00:00.000Z", "28 April – 4 May 2025"],
    ["2025-12-31T09:00:00.000Z", "29 December – 4 January 2026"],
    ["2025-03-27T09:00:00.000Z", "24 – 30 March 2025"],
  ])("the week of %s is labelled %s", (time, label) => {
    expect(weekLabel(weekOf(Date.parse(time)))).toBe(label);
  });
});

describe("weeks east and west of UTC", () => {
  it.each([
    ["Asia/Tokyo", "2025-03-02T15:00:00.000Z"],
    ["America/New_York", "2025-03-03T05:00:00.000Z"],
  ])("in %s the week starts at local Monday 00:00", (zone, from) => {
    expect(withTimeZone(zone, () => weekOf(Date.parse("2025-03-05T12:00:00.000Z")).fromUtc)).toBe(from);
  });
});
