import { timestampText } from "../session/timestamps";
import { MS_PER_DAY, localMidnight, monthName, weekdayIndex } from "./localCalendar";
function boundsFromMonday(mondayMs) {
    const toMs = localMidnight(mondayMs, 7);
    return { fromMs: mondayMs, toMs, fromUtc: timestampText(mondayMs), toUtc: timestampText(toMs) };
}
export function weekOf(ms) {
    return boundsFromMonday(localMidnight(ms, -weekdayIndex(ms)));
}
export function weekBefore(bounds) {
    return weekOf(bounds.fromMs - MS_PER_DAY);
}
export function weekAfter(bounds) {
    return weekOf(bounds.toMs);
}
/** The local midnights of the week's eight day boundaries, Monday first, the next Monday last. */
export function dayBoundaries(bounds) {
    return Array.from({ length: 8 }, (_, day) => localMidnight(bounds.fromMs, day));
}
/** "3 – 9 March 2025", or "28 April – 4 May 2025" for a week across two months. */
export function weekLabel(bounds) {
    const monday = new Date(bounds.fromMs);
    const sundayMs = localMidnight(bounds.fromMs, 6);
    const sunday = new Date(sundayMs);
    const end = `${sunday.getDate()} ${monthName(sundayMs)} ${sunday.getFullYear()}`;
    const sameMonth = monday.getMonth() === sunday.getMonth() && monday.getFullYear() === sunday.getFullYear();
    const start = sameMonth ? `${monday.getDate()}` : `${monday.getDate()} ${monthName(bounds.fromMs)}`;
    return `${start} \u2013 ${end}`;
}
