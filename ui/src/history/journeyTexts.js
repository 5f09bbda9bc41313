import { countedLifts } from "../session/lifts";
import { dayLabel, fixedDecimals, shortDuration } from "./formats";
import { metricDisplay } from "./metricDisplay";
/** The week's deep work in hours: no decimals from 10 hours up, one below. */
export function focusedHoursText(deepWorkSec) {
    const hours = deepWorkSec / 3600;
    return fixedDecimals(hours, hours >= 10 ? 0 : 1);
}
export function weekDeepWorkSec(summary) {
    return summary.days.reduce((sum, day) => sum + day.deepWorkSec, 0);
}
/** "▲ 1h 5m more than the week before"; null when the week before had no deep work. */
export function weekComparison(deepWorkSec, previousDeepWorkSec) {
    if (!(previousDeepWorkSec > 0))
        return null;
    const more = deepWorkSec >= previousDeepWorkSec;
    return `${more ? "▲" : "▼"} ${shortDuration(Math.abs(deepWorkSec - previousDeepWorkSec))} ${more ? "more" : "less"} than the week before`;
}
function lowerFirst(text) {
    return text.charAt(0).toLowerCase() + text.slice(1);
}
/** The line under the bar chart about the week's average score. */
export function insightLine(summary) {
    const average = summary.avgFfi;
    if (average.state !== "ready")
        return `No average yet — ${lowerFirst(metricDisplay(average).secondary)}.`;
    const change = summary.ffiDelta.state === "ready" ? ` (${summary.ffiDelta.value} on the week before)` : "";
    const steadiness = summary.consistency.state === "ready" ? ` · consistency ${summary.consistency.value}` : "";
    return `Average focus score ${average.value}${change}${steadiness}.`;
}
/** "No sessions this week." or "No sessions in 3 – 9 March 2025." */
export function emptyWeekText(label, isCurrentWeek) {
    return `No sessions ${isCurrentWeek ? "this week" : `in ${label}`}.`;
}
export function focusedSecOf(record) {
    return Math.max(0, record.totalSec - record.pausedSec);
}
/** The line under a session in the week's list: "Today 09:05 · 25m · 2 interruptions · ended early". */
export function sessionRowDetail(record, nowMs) {
    const counted = countedLifts(record.lifts);
    const interruptions = counted === 1 ? "1 interruption" : `${counted} interruptions`;
    const endedEarly = record.status === "completed" ? "" : " · ended early";
    return `${dayLabel(record.startedAtUtc, nowMs)} · ${shortDuration(focusedSecOf(record))} · ${interruptions}${endedEarly}`;
}
