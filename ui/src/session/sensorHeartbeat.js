/** Silence after which a sensing phone counts as lost. */
export const SENSOR_SILENCE_MS = 60_000;
export const UNARMED_SENSOR_HEARTBEAT = { armed: false, lastBeatMs: null, degraded: false };
export function armHeartbeat(tracker, atMs) {
    return { armed: true, lastBeatMs: atMs, degraded: tracker.degraded };
}
export function beatHeartbeat(tracker, atMs) {
    return tracker.armed ? { ...tracker, lastBeatMs: atMs } : tracker;
}
export function checkHeartbeat(tracker, atMs) {
    if (!tracker.armed || tracker.degraded || tracker.lastBeatMs === null)
        return tracker;
    return atMs - tracker.lastBeatMs > SENSOR_SILENCE_MS ? { ...tracker, degraded: true } : tracker;
}
export function disarmHeartbeat(tracker) {
    return { armed: false, lastBeatMs: null, degraded: tracker.degraded };
}
