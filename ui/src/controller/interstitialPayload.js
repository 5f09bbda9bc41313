import { interstitialPattern } from "../rules/classification";
export const INTERSTITIAL_DELAY_SEC = 5;
/** The block screen's payload for the state's interstitial, or null when none is up. */
export function interstitialPayload({ state, rules, level, locked, motion }) {
    const shown = state.interstitial;
    if (!shown)
        return null;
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
