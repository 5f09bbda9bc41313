import { countedLifts, forgivenLifts, liftLabel } from "../session/lifts";
import type { SessionRecord } from "../session/sessionRecord";
import { parseTimestamp } from "../session/timestamps";
import { clockDuration, timeOfDay, wholeSeconds } from "./formats";

/** One interruption as the session report lists it. */
export interface TimelineEntry {
  atMs: number;
  /** Time from the session's start, "1:05"; empty when the start is unknown. */
  offset: string;
  /** Local time of day, "09:05". */
  at: string;
  cause: string;
  /** The lift's source as stored, which ties the entry to its measured recovery. */
  source: string;
  /** "away for 1:02:05", or null when the lift had no measured length. */
  away: string | null;
  graced: boolean;
}

export interface Timeline {
  counted: number;
  forgiven: number;
  timeAwaySec: number;
  entries: TimelineEntry[];
}

export type CauseIcon = "phone" | "pause" | "clock" | "alert" | "laptop";

export function buildTimeline(record: Pick<SessionRecord, "startedAtUtc" | "lifts">): Timeline {
  const startMs = parseTimestamp(record.startedAtUtc);
  const entries = record.lifts
    .map((lift) => ({ lift, atMs: parseTimestamp(lift.atUtc) }))
    .filter((item): item is { lift: (typeof record.lifts)[number]; atMs: number } => item.atMs !== null)
    .sort((a, b) => a.atMs - b.atMs)
    .map(({ lift, atMs }) => {
      const awaySec = wholeSeconds(lift.durationSec);
      return {
        atMs,
        offset: startMs === null ? "" : clockDuration((atMs - startMs) / 1000),
        at: timeOfDay(atMs),
        cause: liftLabel(lift),
        source: String(lift.source),
        away: awaySec > 0 ? `away for ${clockDuration(awaySec)}` : null,
        graced: lift.graced === true,
      };
    });
  return {
    counted: countedLifts(record.lifts),
    forgiven: forgivenLifts(record.lifts),
    timeAwaySec: record.lifts.reduce((sum, lift) => sum + wholeSeconds(lift.durationSec), 0),
    entries,
  };
}

/** The icon that stands for an interruption's cause. */
export function causeIcon(cause: string): CauseIcon {
  if (cause === "Phone call" || cause === "Picked up the phone") return "phone";
  if (cause === "Paused by you") return "pause";
  if (cause === "No activity on the computer") return "clock";
  if (cause.startsWith("Went past")) return "alert";
  return "laptop";
}
