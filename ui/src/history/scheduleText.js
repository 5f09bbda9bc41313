import { environmentInfo } from "../rules/environments";
import { minutesDuration } from "./formats";
const STATUS_LABELS = {
    completed: "Completed",
    ended_early: "Ended early",
    interrupted: "Interrupted",
    abandoned: "Did not end cleanly",
};
const WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"];
export function statusLabel(status) {
    return STATUS_LABELS[status] ?? status;
}
/** The running session's span is the one without a stored status. */
export function isLive(span) {
    return span.status === null;
}
/** Local hours and minutes, two digits each, in the user's locale. */
export function clockTime(ms, locale) {
    return new Date(ms).toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit" });
}
/** The sentence a tooltip and a screen reader give for a span. */
export function describeSpan(span, locale) {
    const name = environmentInfo(span.environment).label;
    const intention = span.intention ? `, “${span.intention}”` : "";
    const times = `${clockTime(span.startMs, locale)} to ${clockTime(span.endMs, locale)}`;
    const state = span.status === null
        ? "running now (planned end)"
        : `${statusLabel(span.status).toLowerCase()}, ${minutesDuration(span.focusedSec)} focused`;
    return `${name}${intention}, ${times}, ${state}`;
}
/** For each day with sessions: "Tuesday (today): Deep, 09:00 to 09:25, completed, 25m focused." */
export function weekForScreenReaders(schedule, locale) {
    return WEEKDAYS.flatMap((weekday, day) => {
        const spans = schedule.segments.filter((segment) => segment.day === day).map((segment) => segment.span);
        if (spans.length === 0)
            return [];
        const today = day === schedule.todayIndex ? " (today)" : "";
        return [`${weekday}${today}: ${spans.map((span) => describeSpan(span, locale)).join("; ")}.`];
    });
}
/** How the "Today" card lists a span. */
export function todayEntry(span, locale) {
    const name = environmentInfo(span.environment).label;
    const live = isLive(span);
    const prefix = span.intention ? `${name} · ` : "";
    const state = live
        ? `Running now · ${minutesDuration(span.focusedSec)} planned`
        : `${statusLabel(span.status ?? "")} · ${minutesDuration(span.focusedSec)} focused`;
    return {
        title: span.intention ?? name,
        detail: `${prefix}${state}`,
        live,
        times: `${clockTime(span.startMs, locale)}–${clockTime(span.endMs, locale)}`,
    };
}
