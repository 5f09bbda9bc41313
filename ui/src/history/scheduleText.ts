import { environmentInfo } from "../rules/environments";
import { minutesDuration } from "./formats";
import type { Schedule, Span } from "./schedule";

const STATUS_LABELS: Readonly<Record<string, string>> = {
  completed: "Completed",
  ended_early: "Ended early",
  interrupted: "Interrupted",
  abandoned: "Did not end cleanly",
};

const WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"] as const;

export function statusLabel(status: string): string {
  return STATUS_LABELS[status] ?? status;
}

/** The running session's span is the one without a stored status. */
export function isLive(span: Span): boolean {
  return span.status === null;
}

/** Local hours and minutes, two digits each, in the user's locale. */
export function clockTime(ms: number, locale?: string): string {
  return new Date(ms).toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit" });
}

/** The sentence a tooltip and a screen reader give for a span. */
export function describeSpan(span: Span, locale?: string): string {
  const name = environmentInfo(span.environment).label;
  const intention = span.intention ? `, “${span.intention}”` : "";
  const times = `${clockTime(span.startMs, locale)} to ${clockTime(span.endMs, locale)}`;
  const state =
    span.status === null
      ? "running now (planned end)"
      : `${statusLabel(span.status).toLowerCase()}, ${minutesDuration(span.focusedSec)} focused`;
  return `${name}${intention}, ${times}, ${state}`;
}

/** For each day with sessions: "Tuesday (today): Deep, 09:00 to 09:25, completed, 25m focused." */
export function weekForScreenReaders(schedule: Schedule, locale?: string): string[] {
  return WEEKDAYS.flatMap((weekday, day) => {
    const spans = schedule.segments.filter((segment) => segment.day === day).map((segment) => segment.span);
    if (spans.length === 0) return [];
    const today = day === schedule.todayIndex ? " (today)" : "";
    return [`${weekday}${today}: ${spans.map((span) => describeSpan(span, locale)).join("; ")}.`];
  });
}

export interface TodayEntry {
  title: string;
  detail: string;
  live: boolean;
  /** "09:00–09:25". */
  times: string;
}

/** How the "Today" card lists a span. */
export function todayEntry(span: Span, locale?: string): TodayEntry {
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
