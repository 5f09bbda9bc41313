/** Shortest session, and shortest unpaused time, that gets a score. */
export const SHORTEST_SCORED_SEC = 300;
/** What one counted interruption costs, whatever its measured length. */
export const LIFT_COST_SEC = 90;
const UNSCORED = { ffi: 0, deepWorkSec: 0, distractedSec: 0, taxSec: 0, scorable: false };
/**
 * Scores a session against its whole length, pauses included, so a pause lowers the score as much
 * as the same time lost to interruptions. Forgiven lifts are not counted by the caller.
 */
export function score(totalSec, pausedSec, countedLifts) {
    const activeSec = Math.max(0, totalSec - pausedSec);
    if (!(totalSec >= SHORTEST_SCORED_SEC) || !(activeSec >= SHORTEST_SCORED_SEC))
        return UNSCORED;
    const taxSec = Math.min(Math.max(0, countedLifts) * LIFT_COST_SEC, activeSec);
    const distractedSec = Math.min(pausedSec + taxSec, totalSec);
    const deepWorkSec = Math.max(0, totalSec - distractedSec);
    const ffi = Math.min(100, Math.max(0, Math.round((100 * deepWorkSec) / totalSec)));
    return { ffi, deepWorkSec, distractedSec, taxSec, scorable: true };
}
