// @vitest-environment node
import { goalHoursText, weeklyGoals } from "./goals";
import { sessionRecord, useTimeZone } from "./testSupport";
import { weekOf } from "./week";
import { summariseWeek } from "./weekSummary";
useTimeZone("Europe/Berlin");
const WEEK = weekOf(Date.parse("2025-03-05T12:00:00.000Z"));
function goalsOf(records) {
    const summary = summariseWeek(records, WEEK);
    return weeklyGoals(records, summary).map(({ id, progressText, statusText, reached, fraction }) => ({
        id,
        progressText,
        statusText,
        reached,
        fraction,
    }));
}
describe("the weekly goals", () => {
    it("start from nothing", () => {
        expect(goalsOf([])).toEqual([
            { id: "finished-sessions", progressText: "0 of 5", statusText: "5 to go", reached: false, fraction: 0 },
            { id: "focused-hours", progressText: "0 h of 5 h", statusText: "5 h to go", reached: false, fraction: 0 },
            { id: "days-of-focus", progressText: "0 of 4", statusText: "4 to go", reached: false, fraction: 0 },
        ]);
    });
    it("count finished sessions, deep-work hours and days with a session of this week only", () => {
        const records = [
            // 3.25 hours of deep work over Monday and Tuesday: 11 700 s.
            sessionRecord({ startedAtUtc: "2025-03-03T08:00:00.000Z", totalSec: 7200 }),
            sessionRecord({ startedAtUtc: "2025-03-04T08:00:00.000Z", totalSec: 4500, status: "ended_early" }),
            sessionRecord({ startedAtUtc: "2025-03-04T12:00:00.000Z", totalSec: 100, ffi: null }),
            sessionRecord({ startedAtUtc: "2025-02-25T08:00:00.000Z", totalSec: 36_000 }),
        ];
        const [finished, hours, days] = goalsOf(records);
        expect(finished).toMatchObject({ progressText: "2 of 5", statusText: "3 to go" });
        expect(hours).toMatchObject({ progressText: "3.3 h of 5 h", statusText: "1.8 h to go", reached: false });
        expect(hours.fraction).toBeCloseTo(0.65);
        expect(days).toMatchObject({ progressText: "2 of 4", statusText: "2 to go" });
    });
    it("are reached and capped at their targets", () => {
        const records = Array.from({ length: 6 }, (_, day) => sessionRecord({ startedAtUtc: `2025-03-0${3 + day}T08:00:00.000Z`, totalSec: 3600 }));
        expect(goalsOf(records)).toEqual([
            { id: "finished-sessions", progressText: "5 of 5", statusText: "Reached", reached: true, fraction: 1 },
            { id: "focused-hours", progressText: "5 h of 5 h", statusText: "Reached", reached: true, fraction: 1 },
            { id: "days-of-focus", progressText: "4 of 4", statusText: "Reached", reached: true, fraction: 1 },
        ]);
    });
    it.each([
        [0, "0"],
        [3.25, "3.3"],
        [1.75, "1.8"],
        [4, "4"],
        [4.96, "5"],
    ])("%s hours show as %s", (hours, text) => {
        expect(goalHoursText(hours)).toBe(text);
    });
});
