import { parseTimestamp } from "../session/timestamps";
import { calendarDaysBetween, localTimeOfDay, shortMonth, shortWeekday } from "./localCalendar";

/** Whole seconds, halves upward; anything negative or not a number is 0. */
export function wholeSeconds(seconds: unknown): number {
  return typeof seconds === "number" && Number.isFinite(seconds) ? Math.max(0, Math.round(seconds)) : 0;
}

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

/** "1:02:03" from an hour up, else "4:05". */
export function clockDuration(seconds: unknown): string {
  const total = wholeSeconds(seconds);
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const rest = total % 60;
  return hours > 0 ? `${hours}:${twoDigits(minutes)}:${twoDigits(rest)}` : `${minutes}:${twoDigits(rest)}`;
}

/**
 * Whole minutes, halves upward: the one rule by which every view turns a duration into minutes, so
 * the done view, the report and the history agree (50 s is 1 minute everywhere, 29 s is 0).
 */
export function wholeMinutes(seconds: unknown): number {
  return typeof seconds === "number" && Number.isFinite(seconds) ? Math.max(0, Math.round(seconds / 60)) : 0;
}

/** "1h 5m" from an hour up, else "25m"; whole minutes as `wholeMinutes` counts them. */
export function shortDuration(seconds: unknown): string {
  const minutes = wholeMinutes(seconds);
  return minutes >= 60 ? `${Math.floor(minutes / 60)}h ${minutes % 60}m` : `${minutes}m`;
}

/** Whole minutes: "1h 05m" from an hour up, else "45m". */
export function minutesDuration(seconds: unknown): string {
  const minutes = wholeMinutes(seconds);
  return minutes >= 60 ? `${Math.floor(minutes / 60)}h ${twoDigits(minutes % 60)}m` : `${minutes}m`;
}

/** Local "09:05" of a time in ms or of a timestamp text; empty when it does not parse. */
export function timeOfDay(time: number | string): string {
  const ms = typeof time === "number" ? time : parseTimestamp(time);
  return ms === null || !Number.isFinite(ms) ? "" : localTimeOfDay(ms);
}

/** "Today 09:05", "Yesterday 09:05" or "Mon 3 Mar, 09:05" by local calendar days before `nowMs`. */
export function dayLabel(time: number | string, nowMs: number): string {
  const ms = typeof time === "number" ? time : parseTimestamp(time);
  if (ms === null || !Number.isFinite(ms)) return "";
  const clock = localTimeOfDay(ms);
  const daysAgo = calendarDaysBetween(ms, nowMs);
  if (daysAgo === 0) return `Today ${clock}`;
  if (daysAgo === 1) return `Yesterday ${clock}`;
  return `${shortWeekday(ms)} ${new Date(ms).getDate()} ${shortMonth(ms)}, ${clock}`;
}

/** A session score, or "—" when there is none. */
export function scoreText(score: unknown): string {
  return typeof score === "number" && Number.isFinite(score) ? String(Math.round(score)) : "—";
}

/** A number rounded to `decimals` places, halves upward, written with exactly that many. */
export function fixedDecimals(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return (0).toFixed(decimals);
  const scale = 10 ** decimals;
  // Fifteen significant digits drop the binary noise, so 1.15 scales to 11.5 rather than 11.4999….
  const scaled = Number((value * scale).toPrecision(15));
  const rounded = Math.floor(scaled + 0.5) / scale;
  return (rounded === 0 ? 0 : rounded).toFixed(decimals);
}
