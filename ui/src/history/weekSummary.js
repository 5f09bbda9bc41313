import { averageScore, consistency, deepWork, deepWorkSecOf, scoreChange, } from "../session/metrics";
import { parseTimestamp } from "../session/timestamps";
import { localDateText, localMidnight, shortWeekday } from "./localCalendar";
import { dayBoundaries, weekBefore, weekLabel } from "./week";
/** The records that started inside the week, in the order given. */
export function recordsOfWeek(records, bounds) {
    return records.filter((record) => {
        const startMs = parseTimestamp(record.startedAtUtc);
        return startMs !== null && startMs >= bounds.fromMs && startMs < bounds.toMs;
    });
}
/** The week's records by local start day, Monday first. */
function recordsByDay(week, bounds) {
    const midnights = dayBoundaries(bounds);
    const days = Array.from({ length: 7 }, () => []);
    for (const record of week) {
        const startMs = parseTimestamp(record.startedAtUtc) ?? bounds.fromMs;
        let day = 6;
        while (day > 0 && startMs < midnights[day])
            day -= 1;
        days[day].push(record);
    }
    return days;
}
function summariseDay(ofDay, dayStartMs) {
    const scores = ofDay.map((record) => record.ffi).filter((ffi) => ffi !== null);
    return {
        date: localDateText(dayStartMs),
        label: shortWeekday(dayStartMs),
        sessions: ofDay.length,
        deepWorkSec: ofDay.reduce((sum, record) => sum + deepWorkSecOf(record), 0),
        ffi: scores.length === 0 ? null : Math.round(scores.reduce((sum, ffi) => sum + ffi, 0) / scores.length),
    };
}
/** Environments by deep work, largest first; equal time keeps the order of first occurrence. */
function summariseEnvironments(records) {
    const byEnvironment = new Map();
    for (const record of records) {
        const entry = byEnvironment.get(record.environment) ?? { environment: record.environment, sessions: 0, deepWorkSec: 0 };
        entry.sessions += 1;
        entry.deepWorkSec += deepWorkSecOf(record);
        byEnvironment.set(record.environment, entry);
    }
    return [...byEnvironment.values()].sort((a, b) => b.deepWorkSec - a.deepWorkSec);
}
export function summariseWeek(records, bounds) {
    const week = recordsOfWeek(records, bounds);
    const avgFfi = averageScore(week);
    const previousAverage = averageScore(recordsOfWeek(records, weekBefore(bounds)));
    return {
        bounds,
        label: weekLabel(bounds),
        sessions: week.length,
        scorableSessions: week.filter((record) => record.ffi !== null).length,
        lifts: week.reduce((sum, record) => sum + record.lifts.length, 0),
        longestSessionSec: week.reduce((longest, record) => Math.max(longest, record.totalSec), 0),
        deepWork: week.length === 0 ? { state: "unavailable", reason: "No sessions this week" } : deepWork(week),
        avgFfi,
        ffiDelta: scoreChange(avgFfi, previousAverage),
        consistency: consistency(week),
        days: recordsByDay(week, bounds).map((ofDay, index) => summariseDay(ofDay, localMidnight(bounds.fromMs, index))),
        environments: summariseEnvironments(week),
        sensorDegraded: week.some((record) => record.sensorDegraded),
    };
}
