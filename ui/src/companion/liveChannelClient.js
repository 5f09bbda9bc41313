import { armHeartbeat, beatHeartbeat, checkHeartbeat, disarmHeartbeat, UNARMED_SENSOR_HEARTBEAT, } from "../session/sensorHeartbeat";
import { parseTimestamp, timestampText } from "../session/timestamps";
import { parseLiveSession, viewOfLiveSession } from "./liveSession";
export const DEFAULT_HEARTBEAT_INTERVAL_SEC = 5;
export const DEFAULT_STALE_AFTER_SEC = 60;
export const SENTINEL_BEAT_INTERVAL_MS = 15_000;
export const REMOTE_COMMANDS = ["pause", "resume", "end"];
const isFiniteNumber = (value) => typeof value === "number" && Number.isFinite(value);
export function createLiveChannelClient(deviceId, events) {
    const sessions = new Map();
    const sensors = new Map();
    const sensingFor = new Set();
    let connected = false;
    let offsetMs = 0;
    let heartbeatIntervalSec = DEFAULT_HEARTBEAT_INTERVAL_SEC;
    let staleAfterSec = DEFAULT_STALE_AFTER_SEC;
    let lastHeartbeatAt = Number.NEGATIVE_INFINITY;
    let lastSentinelBeatAt = Number.NEGATIVE_INFINITY;
    let ownedSessionId = null;
    const serverNow = (localNow) => localNow + offsetMs;
    function send(message) {
        if (!connected)
            return false;
        return events.send(message);
    }
    function deriveOwned() {
        const owned = [...sessions.values()].find((session) => session.ownerDeviceId === deviceId);
        ownedSessionId = owned ? owned.sessionId : null;
    }
    function sensorsOf(sessionId) {
        let bySender = sensors.get(sessionId);
        if (!bySender) {
            bySender = new Map();
            sensors.set(sessionId, bySender);
        }
        return bySender;
    }
    /** A sign of life from a sensing device: an armed tracker gets a beat, any other is armed. */
    function noteSensor(sessionId, fromDeviceId, atMs) {
        const bySender = sensorsOf(sessionId);
        const tracker = bySender.get(fromDeviceId) ?? UNARMED_SENSOR_HEARTBEAT;
        bySender.set(fromDeviceId, tracker.armed ? beatHeartbeat(tracker, atMs) : armHeartbeat(tracker, atMs));
    }
    function forgetSession(sessionId) {
        sessions.delete(sessionId);
        sensors.delete(sessionId);
        sensingFor.delete(sessionId);
        if (ownedSessionId === sessionId)
            ownedSessionId = null;
    }
    function roundedWhenFinite(value) {
        return isFiniteNumber(value) ? Math.round(value) : undefined;
    }
    function start(announcement) {
        ownedSessionId = announcement.sessionId;
        lastHeartbeatAt = Number.NEGATIVE_INFINITY;
        const message = {
            type: "session_start",
            sessionId: announcement.sessionId,
            plannedSec: announcement.plannedSec,
            state: announcement.state,
        };
        const remaining = roundedWhenFinite(announcement.remainingSec);
        const elapsed = roundedWhenFinite(announcement.elapsedSec);
        if (remaining !== undefined)
            message.remainingSec = remaining;
        if (elapsed !== undefined)
            message.elapsedSec = elapsed;
        if (announcement.locked)
            message.locked = true;
        return send(message);
    }
    function stateHeartbeat(state, remainingSec, localNow) {
        if (ownedSessionId === null)
            return false;
        const known = sessions.get(ownedSessionId);
        if (known) {
            const updated = { ...known, state };
            if (isFiniteNumber(remainingSec)) {
                updated.remainingSec = remainingSec;
                updated.remainingAtUtc = timestampText(serverNow(localNow));
            }
            sessions.set(ownedSessionId, updated);
        }
        events.changed();
        const message = { type: "heartbeat", sessionId: ownedSessionId, state };
        if (isFiniteNumber(remainingSec))
            message.remainingSec = Math.round(remainingSec);
        lastHeartbeatAt = localNow;
        return send(message);
    }
    /** After a (re)connection, makes the server know the session that runs here. */
    function reannounce(localNow) {
        const snapshot = events.snapshot();
        if (!snapshot)
            return;
        const known = sessions.get(snapshot.sessionId);
        if (known && known.ownerDeviceId !== deviceId)
            return;
        if (known) {
            ownedSessionId = snapshot.sessionId;
            stateHeartbeat(snapshot.state, snapshot.remainingSec, localNow);
            return;
        }
        start(snapshot);
    }
    function handle(message, localNow) {
        const sessionId = typeof message.sessionId === "string" ? message.sessionId : null;
        const fromDeviceId = typeof message.fromDeviceId === "string" ? message.fromDeviceId : "";
        switch (message.type) {
            case "hello": {
                if (isFiniteNumber(message.heartbeatIntervalSec) && message.heartbeatIntervalSec > 0) {
                    heartbeatIntervalSec = message.heartbeatIntervalSec;
                }
                if (isFiniteNumber(message.staleAfterSec) && message.staleAfterSec > 0)
                    staleAfterSec = message.staleAfterSec;
                sessions.clear();
                for (const raw of Array.isArray(message.live) ? message.live : []) {
                    const session = parseLiveSession(raw);
                    if (session)
                        sessions.set(session.sessionId, session);
                }
                deriveOwned();
                reannounce(localNow);
                return true;
            }
            case "session_started":
            case "session_updated":
            case "companion_joined":
            case "ownership_claimed": {
                const session = parseLiveSession(message.session);
                if (session) {
                    sessions.set(session.sessionId, session);
                    deriveOwned();
                }
                return true;
            }
            case "heartbeat_ack": {
                const known = sessionId === null ? undefined : sessions.get(sessionId);
                if (known && typeof message.serverNowUtc === "string") {
                    sessions.set(known.sessionId, { ...known, lastHeartbeatUtc: message.serverNowUtc, stale: false });
                }
                return true;
            }
            case "session_stale": {
                const known = sessionId === null ? undefined : sessions.get(sessionId);
                if (known)
                    sessions.set(known.sessionId, { ...known, stale: true });
                return true;
            }
            case "session_ended":
                if (sessionId !== null) {
                    forgetSession(sessionId);
                    events.sessionEnded(sessionId);
                }
                return true;
            case "session_command": {
                const command = message.command;
                if (sessionId === null || typeof command !== "string" || !REMOTE_COMMANDS.includes(command)) {
                    return false;
                }
                const owner = sessions.get(sessionId)?.ownerDeviceId;
                if (owner === deviceId || (owner === undefined && sessionId === ownedSessionId)) {
                    events.commandArrived(sessionId, command, fromDeviceId);
                }
                return false;
            }
            case "lift": {
                if (sessionId === null)
                    return false;
                const at = serverNow(localNow);
                noteSensor(sessionId, fromDeviceId, at);
                const lift = {
                    sessionId,
                    fromDeviceId,
                    atUtc: typeof message.atUtc === "string" ? message.atUtc : timestampText(at),
                    durationSec: isFiniteNumber(message.durationSec) ? message.durationSec : 0,
                    source: typeof message.source === "string" ? message.source : "screen_on",
                };
                if (message.graced === true)
                    lift.graced = true;
                if (message.queued === true)
                    lift.queued = true;
                events.liftArrived(lift);
                return false;
            }
            case "sentinel_arm":
                if (sessionId !== null) {
                    const bySender = sensorsOf(sessionId);
                    bySender.set(fromDeviceId, armHeartbeat(bySender.get(fromDeviceId) ?? UNARMED_SENSOR_HEARTBEAT, serverNow(localNow)));
                }
                return true;
            case "sentinel_beat":
                if (sessionId !== null)
                    noteSensor(sessionId, fromDeviceId, serverNow(localNow));
                return false;
            case "sentinel_disarm": {
                const tracker = sessionId === null ? undefined : sensors.get(sessionId)?.get(fromDeviceId);
                if (sessionId !== null && tracker)
                    sensorsOf(sessionId).set(fromDeviceId, disarmHeartbeat(tracker));
                return true;
            }
            case "sentinel_flush":
                if (sessionId !== null)
                    events.flushRequested(sessionId);
                return false;
            case "error":
                events.error(typeof message.error === "string" ? message.error : "unknown", typeof message.detail === "string" ? message.detail : null);
                return true;
            default:
                return false;
        }
    }
    return {
        get connected() {
            return connected;
        },
        get ownedSessionId() {
            return ownedSessionId;
        },
        sensingFor,
        setConnected(flag) {
            connected = flag;
        },
        receive(text, localNow) {
            let message;
            try {
                message = JSON.parse(text);
            }
            catch {
                events.error("malformed_frame", null);
                return;
            }
            if (message === null || typeof message !== "object" || Array.isArray(message)) {
                events.error("malformed_frame", null);
                return;
            }
            const fields = message;
            if (typeof fields.serverNowUtc === "string") {
                const server = parseTimestamp(fields.serverNowUtc);
                offsetMs = server === null ? 0 : server - localNow;
            }
            if (handle(fields, localNow))
                events.changed();
        },
        tick(localNow) {
            const at = serverNow(localNow);
            let changed = false;
            for (const bySender of sensors.values()) {
                for (const [sender, tracker] of bySender) {
                    const checked = checkHeartbeat(tracker, at);
                    if (checked !== tracker) {
                        bySender.set(sender, checked);
                        changed = true;
                    }
                }
            }
            if (changed)
                events.changed();
            if (connected && sensingFor.size > 0 && localNow - lastSentinelBeatAt >= SENTINEL_BEAT_INTERVAL_MS) {
                lastSentinelBeatAt = localNow;
                for (const sessionId of sensingFor)
                    send({ type: "sentinel_beat", sessionId });
            }
            if (connected && ownedSessionId !== null && localNow - lastHeartbeatAt >= heartbeatIntervalSec * 1000) {
                lastHeartbeatAt = localNow;
                const message = { type: "heartbeat", sessionId: ownedSessionId };
                const snapshot = events.snapshot();
                if (snapshot && snapshot.sessionId === ownedSessionId && isFiniteNumber(snapshot.remainingSec)) {
                    message.remainingSec = Math.round(snapshot.remainingSec);
                }
                send(message);
            }
        },
        start,
        stateHeartbeat,
        end(sessionId) {
            forgetSession(sessionId);
            const sent = send({ type: "session_end", sessionId });
            events.changed();
            return sent;
        },
        sendCommand(sessionId, command) {
            return send({ type: "session_command", sessionId, command });
        },
        armSentinel(sessionId, localNow) {
            sensingFor.add(sessionId);
            lastSentinelBeatAt = localNow;
            return send({ type: "sentinel_arm", sessionId });
        },
        disarmSentinel(sessionId) {
            sensingFor.delete(sessionId);
            return send({ type: "sentinel_disarm", sessionId });
        },
        flushSentinel(sessionId) {
            return send({ type: "sentinel_flush", sessionId });
        },
        sendLift(sessionId, lift) {
            const message = {
                type: "lift",
                sessionId,
                atUtc: lift.atUtc,
                durationSec: lift.durationSec,
                source: lift.source,
            };
            if (lift.graced)
                message.graced = true;
            if (lift.queued)
                message.queued = true;
            return send(message);
        },
        serverNow,
        views(localNow) {
            const at = serverNow(localNow);
            return [...sessions.values()].map((session) => {
                const trackers = [...(sensors.get(session.sessionId)?.values() ?? [])];
                return viewOfLiveSession(session, at, deviceId, staleAfterSec, {
                    armed: sensingFor.has(session.sessionId) || trackers.some((tracker) => tracker.armed),
                    degraded: trackers.some((tracker) => tracker.degraded),
                });
            });
        },
    };
}
