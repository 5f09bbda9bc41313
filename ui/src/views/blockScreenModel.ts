import type { InterstitialPayload } from "../controller/interstitialPayload";
import { easeInOut } from "./motion";

export type BlockScreenMode = "locked" | "gentle" | "plain";

export const BREATH_MS = 10_000;

export function blockScreenMode(payload: Pick<InterstitialPayload, "locked" | "gentle">): BlockScreenMode {
  if (payload.locked) return "locked";
  return payload.gentle ? "gentle" : "plain";
}

/**
 * What the pill strikes through: what the rule matched (a site or an app, as the rule names it), or
 * the application itself when it is blocked for not being allowed; with the application beneath when
 * that is another name.
 */
export function blockedNames(payload: Pick<InterstitialPayload, "app" | "pattern">): { matched: string; app: string | null } {
  const matched = payload.pattern?.trim() || payload.app;
  const app = payload.app.trim();
  return { matched, app: app !== "" && app.toLowerCase() !== matched.toLowerCase() ? app : null };
}

/** The pill's letter: the first character of the trimmed name in upper case, "?" for no name. */
export function appInitial(app: string): string {
  const first = Array.from(app.trim())[0];
  return first ? first.toUpperCase() : "?";
}

/** How far into the breath the screen starts: the time since it came up, at most one breath. */
export function breathOffsetMs(shownAtMs: number, nowMs: number): number {
  return Math.min(BREATH_MS, Math.max(0, nowMs - shownAtMs));
}

/** The orb's scale at a point of the breath (0..1): grows to full by 40%, holds to 50%, shrinks back. */
export function breathScale(progress: number): number {
  const p = Math.min(1, Math.max(0, progress));
  if (p <= 0.4) return 0.55 + 0.45 * easeInOut(p / 0.4);
  if (p <= 0.5) return 1;
  return 1 - 0.45 * easeInOut((p - 0.5) / 0.5);
}

export const DRIFT_MS = 26_000;

/**
 * Where the background's glows have drifted `elapsedMs` after the screen came up, in percent of
 * their size: out to (6, −4) over 26 s with an ease in and out, then back, and so on.
 */
export function driftOffset(elapsedMs: number): { x: number; y: number } {
  const lap = (Math.max(0, elapsedMs) % (2 * DRIFT_MS)) / DRIFT_MS;
  const eased = easeInOut(lap <= 1 ? lap : 2 - lap);
  return { x: 6 * eased, y: -4 * eased };
}

/** The word for a point of the breath (0..1); null between phases, where the word changes. */
export function breathWord(progress: number): string | null {
  if (progress <= 0.38) return "Breathe in";
  if (progress >= 0.41 && progress <= 0.48) return "Hold";
  if (progress >= 0.51) return "Breathe out";
  return null;
}

/** Whole seconds left (rounded, not below 0) and their share of the planned length (0..1). */
export function countdown(endsAtMs: number, plannedSec: number, nowMs: number): { remainingSec: number; fraction: number } {
  const remainingSec = Math.max(0, Math.floor((endsAtMs - nowMs) / 1000 + 0.5));
  const fraction = plannedSec > 0 ? Math.min(1, Math.max(0, remainingSec / plannedSec)) : 0;
  return { remainingSec, fraction };
}

export function showsCountdown(payload: Pick<InterstitialPayload, "endsAtMs" | "plannedSec">): boolean {
  return Boolean(payload.endsAtMs) && Boolean(payload.plannedSec);
}
