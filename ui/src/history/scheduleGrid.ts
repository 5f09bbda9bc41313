import { localClockHours, localMidnight } from "./localCalendar";
import type { Segment } from "./schedule";

/** A block wider than this share of its row shows its environment's name inside. */
const LABEL_MIN_FRACTION = 0.09;

export interface BlockPlacement {
  /** Where the block starts, as a share of the row from the axis start to 24 h. */
  left: number;
  width: number;
  showsLabel: boolean;
}

export function blockPlacement(segment: Segment, axisStartHours: number): BlockPlacement {
  const hours = 24 - axisStartHours;
  const width = (segment.endHours - segment.startHours) / hours;
  return { left: (segment.startHours - axisStartHours) / hours, width, showsLabel: width > LABEL_MIN_FRACTION };
}

/** Where the current time sits on the row of the day of `todayMs`, or null off that row's axis. */
export function nowMarker(nowMs: number, todayMs: number, axisStartHours: number): number | null {
  if (nowMs < localMidnight(todayMs) || nowMs >= localMidnight(todayMs, 1)) return null;
  const hours = localClockHours(nowMs);
  if (hours < axisStartHours) return null;
  return (hours - axisStartHours) / (24 - axisStartHours);
}

/** "06", "09", … "24" from the axis start. */
export function hourLabels(axisStartHours: number): string[] {
  const labels: string[] = [];
  for (let hour = axisStartHours; hour <= 24; hour += 3) labels.push(String(hour).padStart(2, "0"));
  return labels;
}
