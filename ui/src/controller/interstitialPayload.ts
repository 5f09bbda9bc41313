import { interstitialPattern } from "../rules/classification";
import type { Environment } from "../rules/environments";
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
  /** The session's focus mode, named when there is no intention. */
  environment: Environment;
  pattern: string | null;
  /** The window is blocked for not being on the allowed list (allow-only), not by a block rule. */
  allowOnly: boolean;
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
  allowOnlyModes: readonly Environment[];
}

/** The block screen's payload for the state's interstitial, or null when none is up. */
export function interstitialPayload({
  state,
  rules,
  level,
  locked,
  motion,
  allowOnlyModes,
}: PayloadInputs): InterstitialPayload | null {
  const shown = state.interstitial;
  if (!shown) return null;
  const pattern = interstitialPattern(rules, state.environment, { app: shown.app, title: shown.title });
  return {
    app: shown.app,
    title: shown.title,
    shownAtMs: shown.shownAtMs,
    delaySec: INTERSTITIAL_DELAY_SEC,
    intention: state.intention,
    environment: state.environment,
    pattern,
    allowOnly: pattern === null && allowOnlyModes.includes(state.environment),
    hard: true,
    gentle: level === "gentle" && !locked,
    locked,
    endsAtMs: state.startedAt === null ? null : state.startedAt + state.plannedSec * 1000,
    plannedSec: state.plannedSec,
    motion,
  };
}
