// @vitest-environment node
import { clockDuration, dayLabel, fixedDecimals, minutesDuration, scoreText, shortDuration, timeOfDay } from "./formats";
import { useTimeZone } from "./testSupport";

useTimeZone("Europe/Berlin");

describe("durations", () => {
  it.each([
    [0, "0:00", "0m", "0m"],
    [-5, "0:00", "0m", "0m"],
    [Number.NaN, "0:00", "0m", "0m"],
    [29, "0:29", "0m", "0m"],
    [50, "0:50", "1m", "1m"],
    [59.5, "1:00", "1m", "1m"],
    [89, "1:29", "1m", "1m"],
    [90, "1:30", "2m", "2m"],
    [65, "1:05", "1m", "1m"],
    [245, "4:05", "4m", "4m"],
    [1500, "25:00", "25m", "25m"],
    [2700, "45:00", "45m", "45m"],
    [3599, "59:59", "1h 0m", "1h 00m"],
    [3600, "1:00:00", "1h 0m", "1h 00m"],
    [3723, "1:02:03", "1h 2m", "1h 02m"],
    [3725, "1:02:05", "1h 2m", "1h 02m"],
    [3900, "1:05:00", "1h 5m", "1h 05m"],
    [40_000, "11:06:40", "11h 7m", "11h 07m"],
  ])("%s s is %s on the clock, %s short and %s in minutes, both rounding to whole minutes", (seconds, clock, short, minutes) => {
    expect(clockDuration(seconds)).toBe(clock);
    expect(shortDuration(seconds)).toBe(short);
    expect(minutesDuration(seconds)).toBe(minutes);
  });
});

describe("scores", () => {
  it.each([
    [88, "88"],
    [0, "0"],
    [null, "—"],
    [Number.NaN, "—"],
    [undefined, "—"],
  ])("%s shows as %s", (score, text) => {
    expect(scoreText(score)).toBe(text);
  });
});

describe("fixed decimals round halves upward", () => {
  it.each([
    [3.25, 1, "3.3"],
    [1.15, 1, "1.2"],
    [1.75, 1, "1.8"],
    [9.96, 1, "10.0"],
    [10.4, 0, "10"],
    [10.5, 0, "11"],
    [-2.5, 0, "-2"],
    [-0.04, 1, "0.0"],
    [Number.POSITIVE_INFINITY, 1, "0.0"],
  ])("%s to %s places is %s", (value, decimals, text) => {
    expect(fixedDecimals(value, decimals)).toBe(text);
  });
});

describe("local times and day labels", () => {
  // Wednesday 5 March 2025, 10:00 in Berlin (UTC+1).
  const now = Date.parse("2025-03-05T09:00:00.000Z");

  it.each([
    ["2025-03-05T08:05:00.000Z", "Today 09:05"],
    ["2025-03-04T23:30:00.000Z", "Today 00:30"],
    ["2025-03-04T22:30:00.000Z", "Yesterday 23:30"],
    ["2025-03-03T08:05:00.000Z", "Mon 3 Mar, 09:05"],
    ["2025-03-09T08:05:00.000Z", "Sun 9 Mar, 09:05"],
    ["2024-12-31T22:59:00.000Z", "Tue 31 Dec, 23:59"],
    ["not a time", ""],
  ])("%s reads %s", (startedAtUtc, label) => {
    expect(dayLabel(startedAtUtc, now)).toBe(label);
  });

  it("counts calendar days, not 24-hour spans", () => {
    const lateEvening = Date.parse("2025-03-05T22:30:00.000Z"); // Wednesday 23:30 local
    expect(dayLabel("2025-03-04T23:10:00.000Z", lateEvening)).toBe("Today 00:10");
    const earlyMorning = Date.parse("2025-03-05T23:05:00.000Z"); // Thursday 00:05 local
    expect(dayLabel("2025-03-05T22:50:00.000Z", earlyMorning)).toBe("Yesterday 23:50");
  });

  it("counts calendar days across a change to summer time", () => {
    // Monday 31 March 00:30 local; the day before had 23 hours.
    const monday = Date.parse("2025-03-30T22:30:00.000Z");
    expect(dayLabel("2025-03-29T23:30:00.000Z", monday)).toBe("Yesterday 00:30");
  });

  it.each([
    ["2025-03-05T08:05:00.000Z", "09:05"],
    ["2025-07-01T21:59:00.000Z", "23:59"],
    ["garbage", ""],
  ])("time of day of %s is %s", (text, clock) => {
    expect(timeOfDay(text)).toBe(clock);
  });
});
