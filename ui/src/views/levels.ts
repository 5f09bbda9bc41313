import type { EnforcementLevel } from "../session/prefs";
import type { IconName } from "./icons";

export interface LevelInfo {
  id: EnforcementLevel;
  label: string;
  icon: IconName;
  description: string;
  startLabel: string;
}

export const LEVELS: readonly LevelInfo[] = [
  {
    id: "gentle",
    label: "Gentle",
    icon: "leaf",
    description: "Distractions stay blocked, with a calm reminder. You can end the session anytime.",
    startLabel: "Begin focus",
  },
  {
    id: "firm",
    label: "Firm",
    icon: "firm",
    description: "Distractions stay blocked. Ending early takes a deliberate moment — no accidental quitting.",
    startLabel: "Begin focus",
  },
  {
    id: "locked",
    label: "Locked",
    icon: "lock",
    description:
      "Nothing opens until the timer ends — not even by you. Closing Calmora or restarting this computer changes nothing.",
    startLabel: "Hold to lock in",
  },
];

export function levelInfo(id: EnforcementLevel): LevelInfo {
  return LEVELS.find((level) => level.id === id) ?? LEVELS[1];
}

/** The level a running or done session shows: locked only when the controller locked it. */
export function shownLevel(locked: boolean, preferred: EnforcementLevel): EnforcementLevel {
  if (locked) return "locked";
  return preferred === "locked" ? "firm" : preferred;
}

export const PRESETS: readonly { minutes: number; label: string }[] = [
  { minutes: 25, label: "25 min" },
  { minutes: 50, label: "50 min" },
  { minutes: 90, label: "90 min" },
  { minutes: 120, label: "2 hours" },
];
