/** A screen-on within this long after a screen-off continues the same pickup. */
export const PICKUP_SETTLE_MS = 3000;
export const UNARMED_PICKUP_TRACKER = { armed: false, open: null };
function pickupLift(pickup, endMs) {
    const end = pickup.endedAtMs ?? endMs;
    return {
        ts: pickup.startedAtMs,
        durationSec: Math.max(0, Math.round((end - pickup.startedAtMs) / 1000)),
        source: "screen_on",
    };
}
export function armPickups(tracker) {
    return { tracker: tracker.armed ? tracker : { armed: true, open: null }, lifts: [] };
}
/** Stops sensing; a pickup still open is reported, ended now unless it had ended already. */
export function disarmPickups(tracker, atMs) {
    return { tracker: UNARMED_PICKUP_TRACKER, lifts: tracker.open ? [pickupLift(tracker.open, atMs)] : [] };
}
/** Reports a pickup that ended more than 3 s ago: it can no longer continue. */
export function settlePickups(tracker, atMs) {
    const open = tracker.open;
    if (open && open.endedAtMs !== null && atMs - open.endedAtMs > PICKUP_SETTLE_MS) {
        return { tracker: { ...tracker, open: null }, lifts: [pickupLift(open, atMs)] };
    }
    return { tracker, lifts: [] };
}
/** The sensing device came into use ("screen_on") or stopped being used ("screen_off") at `atMs`. */
export function signalPickup(tracker, kind, atMs) {
    if (!tracker.armed)
        return { tracker, lifts: [] };
    const settled = settlePickups(tracker, atMs);
    const open = settled.tracker.open;
    if (kind === "screen_on") {
        if (open && open.endedAtMs === null)
            return settled;
        if (open)
            return { tracker: { armed: true, open: { ...open, endedAtMs: null } }, lifts: settled.lifts };
        return { tracker: { armed: true, open: { startedAtMs: atMs, endedAtMs: null } }, lifts: settled.lifts };
    }
    if (open && open.endedAtMs === null) {
        return { tracker: { armed: true, open: { ...open, endedAtMs: atMs } }, lifts: settled.lifts };
    }
    return settled;
}
/**
 * Reports a pickup still running as a lift up to `atMs` without closing it; later reports of the
 * same pickup carry the same `ts` and a longer duration, so merging keeps the latest.
 */
export function provisionalPickup(tracker, atMs) {
    const settled = settlePickups(tracker, atMs);
    const open = settled.tracker.open;
    if (open && open.endedAtMs === null) {
        return { tracker: settled.tracker, lifts: [...settled.lifts, pickupLift(open, atMs)] };
    }
    return settled;
}
