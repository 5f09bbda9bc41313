import { createCompanionLink } from "./companionLink";
import { DEFAULT_SYNC_SETTINGS, isSynced, readSyncSettings, writeSyncSettings } from "./syncSettings";
export const LINK_LOOP_MS = 2000;
export const RECONNECT_AFTER_MS = 1000;
export const DEFAULT_LINK_STATE = {
    connected: false,
    sensing: false,
    enabled: false,
    available: false,
    views: [],
    graceLifts: 0,
    conflict: null,
};
function idleThresholdSec(idleMinutes) {
    const minutes = Number.isFinite(idleMinutes) ? Math.min(60, Math.max(1, Math.round(idleMinutes))) : 5;
    return minutes * 60;
}
export function createCompanionHook(environment, callbacks) {
    let inputs = { store: null, deviceId: null, idleMinutes: 5 };
    let link = null;
    let connection = null;
    let state = DEFAULT_LINK_STATE;
    let generation = 0;
    let lastAttemptAt = Number.NEGATIVE_INFINITY;
    let owned = { id: null, plannedSec: 0, state: "running" };
    let announcedId = null;
    let disposed = false;
    function publish(changes) {
        state = { ...state, ...changes };
        callbacks.publish(state);
    }
    function republish() {
        if (!link)
            return;
        publish({ views: link.views(), connected: link.connected, sensing: link.sensing });
    }
    function stopLink() {
        link?.disconnect();
        link = null;
        connection = null;
    }
    function connect() {
        if (!link || !connection)
            return;
        lastAttemptAt = environment.now();
        link.connect(connection.baseUrl, connection.token);
    }
    async function restart() {
        const mine = ++generation;
        stopLink();
        announcedId = null;
        const { store, deviceId } = inputs;
        const settings = store ? await readSyncSettings(store) : DEFAULT_SYNC_SETTINGS;
        if (mine !== generation || disposed)
            return;
        if (!store || !deviceId || !isSynced(settings)) {
            state = { ...DEFAULT_LINK_STATE, enabled: settings.senseForPairedDevices, graceLifts: settings.graceLifts };
            callbacks.publish(state);
            return;
        }
        link = createCompanionLink({
            deviceId,
            store,
            idleThresholdSec: idleThresholdSec(inputs.idleMinutes),
            openSocket: environment.openSocket,
            now: environment.now,
            snapshot: callbacks.snapshot,
            commandArrived: callbacks.commandArrived,
            liftArrived: callbacks.liftArrived,
            error: (code) => publish({ conflict: code }),
            changed: republish,
        });
        connection = { baseUrl: settings.baseUrl, token: settings.deviceToken ?? "" };
        link.setSensing(settings.senseForPairedDevices);
        connect();
        state = {
            connected: link.connected,
            sensing: false,
            enabled: settings.senseForPairedDevices,
            available: true,
            views: [],
            graceLifts: settings.graceLifts,
            conflict: null,
        };
        callbacks.publish(state);
        announce();
    }
    function scheduleRestart() {
        void restart();
    }
    /** Ends the announcement in force and announces the session that runs here now, if any. */
    function announce() {
        if (announcedId !== null && link)
            link.endOwnedSession(announcedId);
        announcedId = null;
        if (!link || owned.id === null)
            return;
        publish({ conflict: null });
        announcedId = owned.id;
        link.startOwnedSession(owned.id, owned.plannedSec, callbacks.snapshot());
    }
    async function loop() {
        if (!link)
            return;
        link.checkLink();
        if (!link.connected && environment.now() - lastAttemptAt > RECONNECT_AFTER_MS)
            connect();
        let idleSec = 0;
        try {
            const read = await environment.idleSeconds();
            idleSec = typeof read === "number" && Number.isFinite(read) ? read : 0;
        }
        catch {
            idleSec = 0;
        }
        if (!link)
            return;
        link.sample(idleSec);
        if (owned.id !== null) {
            const view = link.views().find((candidate) => candidate.session.sessionId === owned.id);
            if (view?.sensorDegraded)
                callbacks.sensorLost(owned.id);
        }
    }
    const stopLoop = environment.every(LINK_LOOP_MS, () => void loop());
    const stopListening = environment.onSettingsChanged(scheduleRestart);
    return {
        configure(next) {
            if (next.store === inputs.store && next.deviceId === inputs.deviceId && next.idleMinutes === inputs.idleMinutes)
                return;
            inputs = next;
            scheduleRestart();
        },
        ownedSession(summary) {
            const previous = owned;
            owned = summary;
            if (summary.id !== previous.id || summary.plannedSec !== previous.plannedSec) {
                announce();
                return;
            }
            if (summary.id !== null && summary.state !== previous.state && link) {
                link.setOwnedState(summary.state, callbacks.snapshot()?.remainingSec ?? null);
            }
        },
        setEnabled(enabled) {
            link?.setSensing(enabled);
            publish({ enabled, sensing: link?.sensing ?? false });
            const store = inputs.store;
            if (store)
                void writeSyncSettings(store, { senseForPairedDevices: enabled });
        },
        sendCommand(sessionId, command) {
            return link?.client.sendCommand(sessionId, command) ?? false;
        },
        dispose() {
            disposed = true;
            generation += 1;
            stopLoop();
            stopListening();
            stopLink();
        },
    };
}
