export const SAME_MOMENT_TEXT = "Your phone started a session at the same moment, so this one is not shared with it. End one of them to keep a single session on both devices.";
export const SENSOR_QUIET_TEXT = "The paired sensor went quiet during this session. What was measured is kept; the session is marked partly unmeasured rather than counted as uninterrupted.";
export const WATCHED_TEXT = "A paired device is watching for phone pickups.";
/** What the running view says about the phone link, the first case that applies; null when nothing. */
export function sensingLineOf({ sentinel, localSessionId, localSensorDegraded }) {
    if (!sentinel.available)
        return null;
    if (sentinel.conflict === "session_already_running" && localSessionId !== null) {
        return { kind: "conflict", text: SAME_MOMENT_TEXT };
    }
    const owned = sentinel.views.find((view) => view.role === "owner" && view.session.sessionId === localSessionId);
    if (localSensorDegraded || owned?.sensorDegraded)
        return { kind: "degraded", text: SENSOR_QUIET_TEXT };
    if (owned?.sentinelArmed)
        return { kind: "watched", text: WATCHED_TEXT };
    if (sentinel.sensing) {
        const sensed = sentinel.views.find((view) => view.role === "companion" && view.sentinelArmed);
        if (sensed)
            return { kind: "sensing", elapsedSec: sensed.elapsedSec };
    }
    return null;
}
