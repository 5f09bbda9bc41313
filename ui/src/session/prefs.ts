import { ENVIRONMENT_IDS, isEnvironment, type Environment } from "../rules/environments";
import type { KeyValueStore } from "./store/repositories";

export const PREFS_KEY = "desktop.prefs";

export type EnforcementLevel = "gentle" | "firm" | "locked";
export type ColourScheme = "light" | "dark" | "system";
export type MotionPreference = "system" | "full" | "reduced";

export interface DesktopPrefs {
  idleMinutes: number;
  storeAppNames: boolean;
  dedicatedSession: boolean;
  level: EnforcementLevel;
  strictMode: boolean;
  scheme: ColourScheme;
  motion: MotionPreference;
  lastPlannedMin: number;
  lastEnvironment: Environment;
  introSeen: boolean;
  starterRulesSeeded: boolean;
  allowOnlyModes: Environment[];
}

export const DEFAULT_PREFS: DesktopPrefs = {
  idleMinutes: 5,
  storeAppNames: false,
  dedicatedSession: true,
  level: "firm",
  strictMode: false,
  scheme: "system",
  motion: "system",
  lastPlannedMin: 25,
  lastEnvironment: "deep",
  introSeen: false,
  starterRulesSeeded: false,
  allowOnlyModes: [],
};

const LEVELS: readonly EnforcementLevel[] = ["gentle", "firm", "locked"];
const SCHEMES: readonly ColourScheme[] = ["light", "dark", "system"];
const MOTIONS: readonly MotionPreference[] = ["system", "full", "reduced"];

function clampedWhole(value: unknown, lowest: number, highest: number, fallback: number): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return fallback;
  return Math.min(highest, Math.max(lowest, Math.round(value)));
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return (allowed as readonly unknown[]).includes(value) ? (value as T) : fallback;
}

/** The idle minutes a user can choose: whole minutes in this range. */
export const IDLE_MINUTES_RANGE = { lowest: 1, highest: 120 } as const;

/** Idle minutes as the session uses them: rounded and clamped to 1..120, 5 when not a number. */
export function idleMinutesOf(value: unknown): number {
  return clampedWhole(value, IDLE_MINUTES_RANGE.lowest, IDLE_MINUTES_RANGE.highest, DEFAULT_PREFS.idleMinutes);
}

function levelOf(stored: Record<string, unknown>): EnforcementLevel {
  const dedicated = stored.dedicatedSession !== false;
  if (dedicated && stored.strictMode === true) return "locked";
  if ((LEVELS as readonly unknown[]).includes(stored.level)) return stored.level as EnforcementLevel;
  return dedicated ? "firm" : "gentle";
}

/** Preferences from their stored JSON text; anything missing, unreadable or out of range reads as the default. */
export function prefsFromText(text: string | null): DesktopPrefs {
  let parsed: unknown = null;
  try {
    parsed = text === null ? null : JSON.parse(text);
  } catch {
    parsed = null;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return { ...DEFAULT_PREFS, allowOnlyModes: [] };
  const stored = parsed as Record<string, unknown>;
  const level = levelOf(stored);
  const allowOnly = Array.isArray(stored.allowOnlyModes) ? stored.allowOnlyModes : [];
  return {
    idleMinutes: idleMinutesOf(stored.idleMinutes),
    storeAppNames: stored.storeAppNames === true,
    dedicatedSession: true,
    level,
    strictMode: level === "locked",
    scheme: oneOf(stored.scheme, SCHEMES, DEFAULT_PREFS.scheme),
    motion: oneOf(stored.motion, MOTIONS, DEFAULT_PREFS.motion),
    lastPlannedMin: clampedWhole(stored.lastPlannedMin, 1, 480, DEFAULT_PREFS.lastPlannedMin),
    lastEnvironment: isEnvironment(stored.lastEnvironment) ? stored.lastEnvironment : DEFAULT_PREFS.lastEnvironment,
    introSeen: stored.introSeen === true,
    starterRulesSeeded: stored.starterRulesSeeded === true,
    allowOnlyModes: ENVIRONMENT_IDS.filter((environment) => allowOnly.includes(environment)),
  };
}

export async function readPrefs(storage: KeyValueStore): Promise<DesktopPrefs> {
  return prefsFromText(await storage.getItem(PREFS_KEY));
}

/** Writes the whole preferences document. */
export async function writePrefs(storage: KeyValueStore, prefs: DesktopPrefs): Promise<void> {
  await storage.setItem(PREFS_KEY, JSON.stringify(prefs));
}
