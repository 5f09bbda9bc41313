import { interstitialPattern } from "../rules/classification";
import type { EnforcementLevel, MotionPreference } from "../session/prefs";
import type { SessionState } from "../session/sessionState";

export const INTERSTITIAL_DELAY_SEC = 5;

/** What the block screen shows; keys as the interstitial window reads them. */
export interface InterstitialPayload {
  app: string;
  title: string | null;
  shownAtMs: number;
  delaySec: number;
  intention: string | null;
  pattern: string | null;
  hard: boolean;
  gentle: boolean;
  locked: boolean;
  endsAtMs: number | null;
  plannedSec: number;
  motion: MotionPreference;
}

export interface PayloadInputs {
  state: SessionState;
  rules: Parameters<typeof interstitialPattern>[0];
  level: EnforcementLevel;
  locked: boolean;
  motion: MotionPreference;
}

/** The block screen's payload for the state's interstitial, or null when none is up. */
export function interstitialPayload({ state, rules, level, locked, motion }: PayloadInputs): InterstitialPayload | null {
  const shown = state.interstitial;
  if (!shown) return null;
  return {
    app: shown.app,
    title: shown.title,
    shownAtMs: shown.shownAtMs,
    delaySec: INTERSTITIAL_DELAY_SEC,
    intention: state.intention,
    pattern: interstitialPattern(rules, state.environment, { app: shown.app, title: shown.title }),
    hard: true,
    gentle: level === "gentle" && !locked,
    locked,
    endsAtMs: state.startedAt === null ? null : state.startedAt + state.plannedSec * 1000,
    plannedSec: state.plannedSec,
    motion,
  };
}
