import { isActive } from "./sessionState";
/** Whole seconds from the start, pauses included, at `atMs` (or the session's end once ended). */
export function elapsedSeconds(state, atMs = state.nowMs) {
    if (state.startedAt === null)
        return 0;
    const end = state.endedAt ?? Math.max(atMs, state.startedAt);
    return Math.max(0, Math.round((end - state.startedAt) / 1000));
}
/** Seconds left of the planned length for an active session; null otherwise. */
export function remainingSeconds(state, atMs = state.nowMs) {
    if (!isActive(state))
        return null;
    return Math.max(0, state.plannedSec - elapsedSeconds(state, atMs));
}
/** Paused seconds up to `atMs`, counting a pause that is still open. */
export function pausedSecondsSoFar(state, atMs = state.nowMs) {
    if (state.pauseStartedAt === null)
        return state.pausedSec;
    return state.pausedSec + Math.max(0, Math.round((atMs - state.pauseStartedAt) / 1000));
}
