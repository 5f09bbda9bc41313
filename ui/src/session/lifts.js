export const LIFT_SOURCES = ["manual", "screen_on", "app_switch", "override", "idle", "sentinel_pause"];
export const MOST_GRACE_LIFTS = 5;
const SOURCE_ALIASES = new Map([
    ["background", "app_switch"],
    ["foreground_app", "app_switch"],
    ["device_activity", "screen_on"],
]);
/** One of the six sources for whatever a reporter sent; unknown or missing sources are "manual". */
export function normaliseSource(value) {
    if (typeof value !== "string")
        return "manual";
    if (LIFT_SOURCES.includes(value))
        return value;
    return SOURCE_ALIASES.get(value) ?? "manual";
}
/** How the session report lists a lift. */
export function liftLabel(lift) {
    const detail = typeof lift.detail === "string" ? lift.detail.trim() : "";
    switch (lift.source) {
        case "manual":
            return "Paused by you";
        case "screen_on":
            return "Picked up the phone";
        case "app_switch":
            return detail ? `Opened ${detail}` : "Switched to another app";
        case "override":
            return detail ? `Went past the block on ${detail}` : "Went past a block";
        case "idle":
            return "No activity on the computer";
        case "sentinel_pause":
            return "Phone call";
        default:
            return "Interruption";
    }
}
export function countedLifts(lifts) {
    return lifts.filter((lift) => lift.graced !== true).length;
}
export function forgivenLifts(lifts) {
    return lifts.filter((lift) => lift.graced === true).length;
}
function identity(lift) {
    return `${lift.ts}\u0000${lift.source ?? "manual"}`;
}
function durationOf(lift) {
    return Number.isFinite(lift.durationSec) ? lift.durationSec : 0;
}
/**
 * Merges lifts from another reporter. A reporter repeats one interruption (same `ts` and source)
 * with growing durations while it lasts, so the longest report of each interruption is kept.
 * The result is in `ts` order; the existing list itself is answered when nothing changed.
 */
export function mergeLifts(existing, incoming) {
    const byIdentity = new Map();
    for (const lift of existing)
        byIdentity.set(identity(lift), lift);
    for (const lift of incoming) {
        const key = identity(lift);
        const kept = byIdentity.get(key);
        if (!kept || durationOf(lift) > durationOf(kept))
            byIdentity.set(key, lift);
    }
    const merged = [...byIdentity.values()].sort((a, b) => a.ts - b.ts);
    const unchanged = merged.length === existing.length && merged.every((lift, index) => lift === existing[index]);
    return unchanged ? existing : merged;
}
/** The number of lifts forgiven per session: a finite number rounded and clamped to 0..5, otherwise 0. */
export function graceAllowance(value) {
    if (typeof value !== "number" || !Number.isFinite(value))
        return 0;
    return Math.min(MOST_GRACE_LIFTS, Math.max(0, Math.round(value)));
}
/** Forgives the `allowance` earliest lifts not already forgiven; the list keeps its order. */
export function applyGrace(lifts, allowance) {
    const count = graceAllowance(allowance);
    if (count === 0)
        return lifts;
    const chosen = new Set(lifts
        .map((lift, index) => ({ lift, index }))
        .filter(({ lift }) => lift.graced !== true)
        .sort((a, b) => a.lift.ts - b.lift.ts || a.index - b.index)
        .slice(0, count)
        .map(({ index }) => index));
    if (chosen.size === 0)
        return lifts;
    return lifts.map((lift, index) => (chosen.has(index) ? { ...lift, graced: true } : lift));
}
