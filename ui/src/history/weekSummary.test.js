import { sessionRecord, useTimeZone } from "./testSupport";
import { weekOf } from "./week";
import { summariseWeek } from "./weekSummary";
useTimeZone("Europe/Berlin");
const lift = (atUtc, fields = {}) => ({
    atUtc,
    durationSec: 10,
    source: "screen_on",
    ...fields,
});
const WEEK = weekOf(Date.parse("2025-03-05T12:00:00.000Z"));
const history = [
    // Next week, Monday 00:10 local.
    sessionRecord({ id: "next", startedAtUtc: "2025-03-09T23:10:00.000Z", totalSec: 9000 }),
    // Sunday 23:50 local, running past midnight.
    sessionRecord({ id: "sunday", startedAtUtc: "2025-03-09T22:50:00.000Z", totalSec: 1800, ffi: 100 }),
    // Monday 09:00 local: 1500 s, two counted lifts.
    sessionRecord({
        id: "monday-morning",
        startedAtUtc: "2025-03-03T08:00:00.000Z",
        lifts: [lift("2025-03-03T08:05:00.000Z"), lift("2025-03-03T08:09:00.000Z")],
        ffi: 88,
    }),
    // Monday 14:00 local: 1500 s, 300 s paused, one lift.
    sessionRecord({
        id: "monday-afternoon",
        startedAtUtc: "2025-03-03T13:00:00.000Z",
        environment: "creative",
        pausedSec: 300,
        lifts: [lift("2025-03-03T13:05:00.000Z")],
        ffi: 74,
        status: "ended_early",
    }),
    // Wednesday: too short to score, one forgiven lift.
    sessionRecord({
        id: "wednesday",
        startedAtUtc: "2025-03-05T10:00:00.000Z",
        environment: "learning",
        totalSec: 200,
        lifts: [lift("2025-03-05T10:01:00.000Z", { graced: true })],
        ffi: null,
        status: "interrupted",
    }),
    // The week before: three scores averaging 80.
    ...[70, 80, 90].map((ffi, index) => sessionRecord({ id: `before-${index}`, startedAtUtc: `2025-02-28T1${index}:00:00.000Z`, ffi })),
];
describe("the summary of a week", () => {
    const summary = summariseWeek(history, WEEK);
    it("counts the sessions that started inside the week", () => {
        expect(summary.bounds).toEqual(WEEK);
        expect(summary.label).toBe("3 – 9 March 2025");
        expect(summary.sessions).toBe(4);
        expect(summary.scorableSessions).toBe(3);
        expect(summary.lifts).toBe(4);
        expect(summary.longestSessionSec).toBe(1800);
        expect(summary.sensorDegraded).toBe(false);
    });
    it("measures deep work, the average, its change and consistency", () => {
        expect(summary.deepWork).toEqual({ state: "ready", value: 4230 / 3600, confidence: "measured", sampleSize: 4 });
        expect(summary.avgFfi).toEqual({ state: "ready", value: 87, confidence: "measured", sampleSize: 3 });
        expect(summary.ffiDelta).toEqual({ state: "ready", value: 7, confidence: "measured", sampleSize: 3 });
        expect(summary.consistency).toEqual({ state: "insufficient", needed: 5, have: 3, reason: "Building your baseline" });
    });
    it("puts each session on its local start day, a session past Sunday midnight on Sunday", () => {
        expect(summary.days).toEqual([
            { date: "2025-03-03", label: "Mon", sessions: 2, deepWorkSec: 2430, ffi: 81 },
            { date: "2025-03-04", label: "Tue", sessions: 0, deepWorkSec: 0, ffi: null },
            { date: "2025-03-05", label: "Wed", sessions: 1, deepWorkSec: 0, ffi: null },
            { date: "2025-03-06", label: "Thu", sessions: 0, deepWorkSec: 0, ffi: null },
            { date: "2025-03-07", label: "Fri", sessions: 0, deepWorkSec: 0, ffi: null },
            { date: "2025-03-08", label: "Sat", sessions: 0, deepWorkSec: 0, ffi: null },
            { date: "2025-03-09", label: "Sun", sessions: 1, deepWorkSec: 1800, ffi: 100 },
        ]);
    });
    it("orders environments by deep work", () => {
        expect(summary.environments).toEqual([
            { environment: "deep", sessions: 2, deepWorkSec: 3120 },
            { environment: "creative", sessions: 1, deepWorkSec: 1110 },
            { environment: "learning", sessions: 1, deepWorkSec: 0 },
        ]);
    });
    it("keeps environments with equal time in the order they first occur", () => {
        const tied = summariseWeek([
            sessionRecord({ environment: "rapid", startedAtUtc: "2025-03-04T08:00:00.000Z" }),
            sessionRecord({ environment: "learning", startedAtUtc: "2025-03-03T08:00:00.000Z" }),
            sessionRecord({ environment: "rapid", startedAtUtc: "2025-03-05T08:00:00.000Z", totalSec: 100, ffi: null }),
        ], WEEK);
        expect(tied.environments.map((entry) => entry.environment)).toEqual(["rapid", "learning"]);
    });
    it("is empty and unavailable for a week without sessions", () => {
        const empty = summariseWeek(history, weekOf(Date.parse("2025-01-15T12:00:00.000Z")));
        expect(empty.sessions).toBe(0);
        expect(empty.longestSessionSec).toBe(0);
        expect(empty.deepWork).toEqual({ state: "unavailable", reason: "No sessions this week" });
        expect(empty.avgFfi).toMatchObject({ state: "insufficient", have: 0, needed: 3 });
        expect(empty.ffiDelta).toEqual({ state: "unavailable", reason: "No comparable week before this one" });
        expect(empty.environments).toEqual([]);
        expect(empty.days.every((day) => day.sessions === 0 && day.ffi === null)).toBe(true);
    });
    it("marks mixed enforcement and a degraded sensor", () => {
        const mixed = summariseWeek([
            ...history.filter((record) => record.id !== "sunday"),
            sessionRecord({ startedAtUtc: "2025-03-08T10:00:00.000Z", enforcement: "trusted", sensorDegraded: true }),
        ], WEEK);
        expect(mixed.sensorDegraded).toBe(true);
        expect(mixed.deepWork).toMatchObject({ state: "ready", confidence: "partial" });
        expect(mixed.avgFfi).toMatchObject({ state: "ready", confidence: "partial" });
    });
    it("ignores records whose start does not parse", () => {
        expect(summariseWeek([sessionRecord({ startedAtUtc: "soon" })], WEEK).sessions).toBe(0);
    });
});
describe("a week across the change to summer time", () => {
    it("puts sessions on their local days on both sides of the change", () => {
        const week = weekOf(Date.parse("2025-03-27T12:00:00.000Z"));
        const summary = summariseWeek([
            sessionRecord({ startedAtUtc: "2025-03-29T23:30:00.000Z" }), // Sunday 00:30, winter time
            sessionRecord({ startedAtUtc: "2025-03-30T21:50:00.000Z" }), // Sunday 23:50, summer time
            sessionRecord({ startedAtUtc: "2025-03-30T22:10:00.000Z" }), // next Monday 00:10
        ], week);
        expect(summary.sessions).toBe(2);
        expect(summary.days[6]).toMatchObject({ date: "2025-03-30", sessions: 2 });
        expect(summary.days[5]).toMatchObject({ date: "2025-03-29", sessions: 0 });
    });
});
