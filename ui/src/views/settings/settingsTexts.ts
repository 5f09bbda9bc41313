import type { ColourScheme, MotionPreference } from "../../session/prefs";
import type { SegmentOption } from "../SegmentedChoice";

export const THEME_OPTIONS: readonly SegmentOption<ColourScheme>[] = [
  { id: "system", label: "System" },
  { id: "light", label: "Light" },
  { id: "dark", label: "Dark" },
];

export const MOTION_OPTIONS: readonly SegmentOption<MotionPreference>[] = [
  { id: "system", label: "System" },
  { id: "full", label: "Full" },
  { id: "reduced", label: "Reduced" },
];

/** "1 session stored on this machine", "3 sessions stored on this machine". */
export function storedSessionsTitle(count: number): string {
  return `${count} session${count === 1 ? "" : "s"} stored on this machine`;
}

export interface StorageCondition {
  durable: boolean;
  storageError: string | null;
}

/** Where the sessions live, and whether closing the window loses them. */
export function storageText({ durable, storageError }: StorageCondition): string {
  if (durable) return "Stored on disk, and nowhere else.";
  if (storageError !== null) return "In memory only. The database did not open, so closing the window loses them.";
  return "In memory only, until the packaged app is running.";
}
