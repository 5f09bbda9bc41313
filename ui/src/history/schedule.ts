import type { SessionRecord } from "../session/sessionRecord";
import { parseTimestamp } from "../session/timestamps";
import { localClockHours, localMidnight, weekdayIndex } from "./localCalendar";
import { dayBoundaries, weekOf } from "./week";

/** One session placed in time. */
export interface Span {
  /** The record's id, or "live" for the running session. */
  key: string;
  environment: string;
  startMs: number;
  endMs: number;
  intention: string | null;
  /** The stored status; null for the running session. */
  status: string | null;
  /** Focused seconds; the planned seconds for the running session. */
  focusedSec: number;
}

/** The part of a span within one local day, in hours on that day's clock. */
export interface Segment {
  span: Span;
  /** Monday 0 … Sunday 6. */
  day: number;
  startHours: number;
  endHours: number;
}

export interface RunningSession {
  startMs: number;
  plannedSec: number;
  environment: string;
  intention: string | null;
}

export interface Schedule {
  todayIndex: number;
  /** The local midnights from this week's Monday to the next Monday. */
  midnights: number[];
  segments: Segment[];
  todaySpans: Span[];
  /** The hour the grid starts at: 6, or 3 or 0 when a segment starts earlier. */
  axisStartHours: number;
}

export const LIVE_SPAN_KEY = "live";
const DEFAULT_AXIS_START_HOURS = 6;
const AXIS_STEP_HOURS = 3;

function spanOfRecord(record: SessionRecord): Span | null {
  const startMs = parseTimestamp(record.startedAtUtc);
  const endMs = parseTimestamp(record.endedAtUtc);
  if (startMs === null || endMs === null) return null;
  return {
    key: record.id,
    environment: record.environment,
    startMs,
    endMs: Math.max(startMs, endMs),
    intention: record.intention,
    status: record.status,
    focusedSec: Math.max(0, record.totalSec - record.pausedSec),
  };
}

function spanOfRunning(running: RunningSession): Span {
  return {
    key: LIVE_SPAN_KEY,
    environment: running.environment,
    startMs: running.startMs,
    endMs: running.startMs + running.plannedSec * 1000,
    intention: running.intention,
    status: null,
    focusedSec: running.plannedSec,
  };
}

function hoursOnDay(ms: number, dayStartMs: number, nextDayStartMs: number): number {
  if (ms <= dayStartMs) return 0;
  if (ms >= nextDayStartMs) return 24;
  return localClockHours(ms);
}

function segmentsOf(span: Span, midnights: readonly number[]): Segment[] {
  const segments: Segment[] = [];
  for (let day = 0; day < 7; day += 1) {
    const dayStart = midnights[day];
    const dayEnd = midnights[day + 1];
    const from = Math.max(span.startMs, dayStart);
    const to = Math.min(span.endMs, dayEnd);
    const startsThisDay = span.startMs >= dayStart && span.startMs < dayEnd;
    if (to > from || (to === from && startsThisDay)) {
      const startHours = hoursOnDay(from, dayStart, dayEnd);
      // An hour repeated by the change from summer time must not turn a block backwards.
      const endHours = Math.max(startHours, hoursOnDay(to, dayStart, dayEnd));
      segments.push({ span, day, startHours, endHours });
    }
  }
  return segments;
}

function axisStartOf(segments: readonly Segment[]): number {
  const earliest = Math.min(DEFAULT_AXIS_START_HOURS, ...segments.map((segment) => segment.startHours));
  return Math.floor(earliest / AXIS_STEP_HOURS) * AXIS_STEP_HOURS;
}

/** This week's sessions, and the running one, cut into days for the week grid and the list of today. */
export function buildSchedule(history: readonly SessionRecord[], running: RunningSession | null, todayMs: number): Schedule {
  const midnights = dayBoundaries(weekOf(todayMs));
  const weekStart = midnights[0];
  const weekEnd = midnights[7];
  const overlapsWeek = (span: Span) => span.endMs >= weekStart && span.startMs < weekEnd;
  const spans = history.map(spanOfRecord).filter((span): span is Span => span !== null && overlapsWeek(span));
  if (running !== null && Number.isFinite(running.startMs) && Number.isFinite(running.plannedSec)) {
    const live = spanOfRunning(running);
    if (overlapsWeek(live)) spans.push(live);
  }
  spans.sort((a, b) => a.startMs - b.startMs);
  const segments = spans.flatMap((span) => segmentsOf(span, midnights));
  const todayStart = localMidnight(todayMs);
  const tomorrowStart = localMidnight(todayMs, 1);
  return {
    todayIndex: weekdayIndex(todayMs),
    midnights,
    segments,
    todaySpans: spans.filter((span) => span.endMs >= todayStart && span.startMs < tomorrowStart),
    axisStartHours: axisStartOf(segments),
  };
}

/** Milliseconds until one second past the next local midnight, at least one second. */
export function msUntilNextDay(nowMs: number): number {
  return Math.max(1000, localMidnight(nowMs, 1) + 1000 - nowMs);
}
