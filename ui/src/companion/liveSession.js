import { parseTimestamp } from "../session/timestamps";
export const LIVE_STATES = ["running", "paused", "break"];
export function isLiveState(value) {
    return typeof value === "string" && LIVE_STATES.includes(value);
}
const isNumber = (value) => typeof value === "number" && Number.isFinite(value);
/** The client's form of a live session object; null when it has no text `sessionId` or `startedAtUtc`. */
export function parseLiveSession(value) {
    if (value === null || typeof value !== "object" || Array.isArray(value))
        return null;
    const raw = value;
    if (typeof raw.sessionId !== "string" || typeof raw.startedAtUtc !== "string")
        return null;
    const session = {
        sessionId: raw.sessionId,
        ownerDeviceId: typeof raw.ownerDeviceId === "string" ? raw.ownerDeviceId : "",
        startedAtUtc: raw.startedAtUtc,
        plannedSec: isNumber(raw.plannedSec) ? raw.plannedSec : 0,
        state: isLiveState(raw.state) ? raw.state : "running",
        lastHeartbeatUtc: typeof raw.lastHeartbeatUtc === "string" ? raw.lastHeartbeatUtc : raw.startedAtUtc,
        companions: Array.isArray(raw.companions) ? raw.companions.filter((id) => typeof id === "string") : [],
        stale: raw.stale === true,
        locked: raw.locked === true,
    };
    if (isNumber(raw.remainingSec) && typeof raw.remainingAtUtc === "string") {
        session.remainingSec = raw.remainingSec;
        session.remainingAtUtc = raw.remainingAtUtc;
    }
    return session;
}
function secondsSinceStart(session, atMs) {
    const started = parseTimestamp(session.startedAtUtc);
    return started === null ? null : Math.floor((atMs - started) / 1000);
}
/** Seconds left at `atMs` (server time): from the last report when there is one, else from the start. */
export function liveRemainingSec(session, atMs) {
    const reportedAt = parseTimestamp(session.remainingAtUtc);
    if (session.remainingSec !== undefined && reportedAt !== null) {
        const left = session.state === "running" ? session.remainingSec - (atMs - reportedAt) / 1000 : session.remainingSec;
        return Math.max(0, Math.round(left));
    }
    return Math.max(0, session.plannedSec - (secondsSinceStart(session, atMs) ?? 0));
}
/** Seconds since the start at `atMs` (server time), from the remaining time when the session reports it. */
export function liveElapsedSec(session, atMs) {
    if (session.remainingSec !== undefined && parseTimestamp(session.remainingAtUtc) !== null && session.plannedSec > 0) {
        return Math.max(0, session.plannedSec - liveRemainingSec(session, atMs));
    }
    return Math.max(0, secondsSinceStart(session, atMs) ?? 0);
}
export function viewOfLiveSession(session, atMs, thisDeviceId, staleAfterSec, sensing) {
    const role = session.ownerDeviceId === thisDeviceId ? "owner" : "companion";
    const heartbeat = parseTimestamp(session.lastHeartbeatUtc);
    const stale = session.stale || heartbeat === null || atMs - heartbeat > staleAfterSec * 1000;
    return {
        session,
        role,
        stale,
        claimable: stale && role === "companion",
        remainingSec: liveRemainingSec(session, atMs),
        elapsedSec: liveElapsedSec(session, atMs),
        sentinelArmed: sensing.armed,
        sensorDegraded: sensing.degraded,
    };
}
