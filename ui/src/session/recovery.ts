import { classifyWindow } from "../rules/classification";
import type { WindowInfo } from "../rules/rule";
import type { SessionSettings, SessionState } from "./sessionState";

/** One sensing tick as recovery sees it: whether the user was on a focus window at that moment. */
export interface FocusTick {
  atMs: number;
  focus: boolean;
}

/** A run of consecutive focus ticks, from the first tick's time to the last one's. */
export interface FocusRun {
  fromMs: number;
  toMs: number;
}

/** After an interruption, the user counts as back once this long has been spent on focus windows. */
export const SETTLED_BACK_MS = 60_000;

/**
 * Whether a tick found the user on a focus window: the session runs with no block screen up, a window is
 * in front that is neither Calmora's own (the block screen is one) nor blocked, and the user is not idle.
 */
export function isFocusTick(
  state: SessionState,
  window: WindowInfo | null,
  idleSec: number,
  settings: Pick<SessionSettings, "idleThresholdSec" | "rules" | "allowOnlyModes" | "selfAppName">,
): boolean {
  if (state.lifecycle !== "running" || state.interstitial !== null || window === null) return false;
  if (Number.isFinite(idleSec) && idleSec >= settings.idleThresholdSec) return false;
  const app = window.app.trim().toLowerCase();
  if (app === "" || app === settings.selfAppName.trim().toLowerCase()) return false;
  const allowOnly = settings.allowOnlyModes.includes(state.environment);
  return classifyWindow(settings.rules, state.environment, window, allowOnly) !== "blocked";
}

/** The runs with one more tick: a focus tick extends the open run or opens one; any other tick closes it. */
export function addTick(runs: readonly FocusRun[], open: boolean, tick: FocusTick): { runs: FocusRun[]; open: boolean } {
  if (!tick.focus) return { runs: [...runs], open: false };
  const last = runs[runs.length - 1];
  if (open && last && tick.atMs >= last.toMs) return { runs: [...runs.slice(0, -1), { ...last, toMs: tick.atMs }], open: true };
  return { runs: [...runs, { fromMs: tick.atMs, toMs: tick.atMs }], open: true };
}

/** The focus runs of a tick sequence, in time order. */
export function focusRunsOf(ticks: readonly FocusTick[]): FocusRun[] {
  let runs: FocusRun[] = [];
  let open = false;
  for (const tick of [...ticks].sort((a, b) => a.atMs - b.atMs)) ({ runs, open } = addTick(runs, open, tick));
  return runs;
}

/** Milliseconds from `fromMs` to the first focus tick at or after it; null when there was none. */
export function msUntilFocus(runs: readonly FocusRun[], fromMs: number): number | null {
  for (const run of runs) {
    if (run.toMs >= fromMs) return Math.max(run.fromMs, fromMs) - fromMs;
  }
  return null;
}

/**
 * Milliseconds from an interruption's end to the start of the first minute spent back on focus windows
 * (a run of focus ticks that lasts at least SETTLED_BACK_MS from then on); null when the session gave none.
 */
export function msUntilSettled(runs: readonly FocusRun[], endMs: number): number | null {
  for (const run of runs) {
    const from = Math.max(run.fromMs, endMs);
    if (run.toMs - from >= SETTLED_BACK_MS) return from - endMs;
  }
  return null;
}

/** The middle value (the mean of the two middle values for an even count, rounded); null for none. */
export function median(values: readonly number[]): number | null {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : Math.round((sorted[middle - 1] + sorted[middle]) / 2);
}
