// @vitest-environment node
import { buildSchedule } from "./schedule";
import { describeSpan, statusLabel, todayEntry, weekForScreenReaders } from "./scheduleText";
import { sessionRecord, useTimeZone } from "./testSupport";
useTimeZone("Europe/Berlin");
const TODAY = Date.parse("2025-03-05T09:00:00.000Z");
const storedSpan = {
    key: "a",
    environment: "deep",
    startMs: Date.parse("2025-03-05T08:00:00.000Z"),
    endMs: Date.parse("2025-03-05T09:05:00.000Z"),
    intention: "Write the report",
    status: "ended_early",
    focusedSec: 3900,
};
const liveSpan = {
    key: "live",
    environment: "creative",
    startMs: Date.parse("2025-03-05T09:30:00.000Z"),
    endMs: Date.parse("2025-03-05T10:15:00.000Z"),
    intention: null,
    status: null,
    focusedSec: 2700,
};
describe("describing sessions on the schedule", () => {
    it.each([
        ["completed", "Completed"],
        ["ended_early", "Ended early"],
        ["interrupted", "Interrupted"],
        ["abandoned", "Did not end cleanly"],
    ])("status %s reads %s", (status, label) => {
        expect(statusLabel(status)).toBe(label);
    });
    it.each([
        ["a stored session", storedSpan, "Deep, “Write the report”, 09:00 to 10:05, ended early, 1h 05m focused"],
        ["the running session", liveSpan, "Creative, 10:30 to 11:15, running now (planned end)"],
    ])("%s", (_, span, text) => {
        expect(describeSpan(span, "en-GB")).toBe(text);
    });
    it("lists each day with sessions for screen readers", () => {
        const schedule = buildSchedule([
            sessionRecord({ startedAtUtc: "2025-03-04T22:30:00.000Z", endedAtUtc: "2025-03-04T23:30:00.000Z", totalSec: 3600 }),
            sessionRecord({ startedAtUtc: "2025-03-07T08:00:00.000Z", endedAtUtc: "2025-03-07T08:45:00.000Z", totalSec: 2700 }),
        ], { startMs: liveSpan.startMs, plannedSec: 2700, environment: "creative", intention: null }, TODAY);
        expect(weekForScreenReaders(schedule, "en-GB")).toEqual([
            "Tuesday: Deep, 23:30 to 00:30, completed, 1h 00m focused.",
            "Wednesday (today): Deep, 23:30 to 00:30, completed, 1h 00m focused; Creative, 10:30 to 11:15, running now (planned end).",
            "Friday: Deep, 09:00 to 09:45, completed, 45m focused.",
        ]);
    });
    it.each([
        [
            "a stored session with an intention",
            storedSpan,
            { title: "Write the report", detail: "Deep · Ended early · 1h 05m focused", live: false, times: "09:00–10:05" },
        ],
        [
            "the running session",
            liveSpan,
            { title: "Creative", detail: "Running now · 45m planned", live: true, times: "10:30–11:15" },
        ],
    ])("today's card lists %s", (_, span, entry) => {
        expect(todayEntry(span, "en-GB")).toEqual(entry);
    });
});
