import type { SessionRecord } from "../session/sessionRecord";
import { dayLabel, scoreText, shortDuration } from "./formats";
import type { Timeline } from "./timeline";

export interface ReportHeadline {
  day: string;
  intention: string | null;
  outcome: "completed" | "ended early";
}

export interface ReportFact {
  caption: string;
  value: string;
}

export const DEGRADED_SENSOR_NOTE =
  "The paired phone stopped reporting part way through, so pickups during that stretch are missing.";

/**
 * What the report says about the parts of a session nobody measured: this computer's own note when
 * Calmora was not running for part of it, else the lost phone when a sensor went quiet; null when
 * everything was measured. Notes on sessions from a phone are the user's own and are not shown here.
 */
export function measurementNote(record: SessionRecord): string | null {
  if (record.origin === "desktop" && record.note !== null) return record.note;
  return record.sensorDegraded ? DEGRADED_SENSOR_NOTE : null;
}

export const NO_INTERRUPTIONS_TEXT = "Nothing interrupted this session.";

/** The line at the top of a session's report: when, what for, and how it ended. */
export function reportHeadline(record: SessionRecord, nowMs: number): ReportHeadline {
  return {
    day: dayLabel(record.startedAtUtc, nowMs),
    intention: record.intention,
    outcome: record.status === "completed" ? "completed" : "ended early",
  };
}

/** The report's figures; forgiven lifts and time away only when there are any. */
export function reportFacts(record: SessionRecord, timeline: Timeline): ReportFact[] {
  const facts: ReportFact[] = [
    { caption: "FFI", value: scoreText(record.ffi) },
    { caption: "Focused", value: shortDuration(record.totalSec - record.pausedSec) },
    { caption: "Paused", value: shortDuration(record.pausedSec) },
    { caption: "Interruptions", value: String(timeline.counted) },
  ];
  if (timeline.forgiven > 0) facts.push({ caption: "Forgiven", value: String(timeline.forgiven) });
  if (timeline.timeAwaySec > 0) facts.push({ caption: "Time away", value: shortDuration(timeline.timeAwaySec) });
  return facts;
}
