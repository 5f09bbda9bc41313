import { applyGrace, countedLifts, normaliseSource } from "./lifts";
import { reduceTrace } from "./momentum";
import { score } from "./score";
import { timestampText } from "./timestamps";
export const RECORD_SCHEMA_VERSION = 3;
function wholeSeconds(value) {
    return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.round(value)) : 0;
}
export function recordedLift(lift) {
    const recorded = {
        atUtc: timestampText(lift.ts),
        durationSec: wholeSeconds(lift.durationSec),
        source: normaliseSource(lift.source),
    };
    if (typeof lift.detail === "string" && lift.detail !== "")
        recorded.detail = lift.detail;
    if (lift.graced === true)
        recorded.graced = true;
    return recorded;
}
export function trimmedOrNull(text) {
    if (typeof text !== "string")
        return null;
    const trimmed = text.trim();
    return trimmed === "" ? null : trimmed;
}
/** The record of a session that ended: grace applied, momentum reduced, scored. */
export function buildRecord(session) {
    const startedAt = session.startedAt ?? session.endedAt;
    const totalSec = Math.max(0, Math.round((session.endedAt - startedAt) / 1000));
    const pausedSec = Math.min(totalSec, Math.max(0, Math.round(session.pausedSec)));
    const lifts = applyGrace(session.lifts, session.graceLifts);
    const result = score(totalSec, pausedSec, countedLifts(lifts));
    const endedAtUtc = timestampText(session.endedAt);
    return {
        id: session.id ?? "",
        accountId: session.accountId,
        origin: "desktop",
        ownerDeviceId: session.deviceId,
        startedAtUtc: timestampText(startedAt),
        endedAtUtc,
        plannedSec: wholeSeconds(session.plannedSec),
        totalSec,
        pausedSec,
        lifts: lifts.map(recordedLift),
        momentum: reduceTrace(session.momentum),
        environment: session.environment,
        intention: trimmedOrNull(session.intention),
        note: null,
        ffi: result.scorable ? result.ffi : null,
        status: session.status,
        enforcement: session.enforcement,
        sensorDegraded: session.sensorDegraded,
        schemaVersion: RECORD_SCHEMA_VERSION,
        createdAtUtc: endedAtUtc,
    };
}
