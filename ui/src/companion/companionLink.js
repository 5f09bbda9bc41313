import { idleWatch, resetIdleWatch, sampleIdle } from "./idleWatch";
import { createLiveChannelClient, } from "./liveChannelClient";
import { createSentinelDriver } from "./sentinelDriver";
export const SILENT_SOCKET_MS = 15_000;
/** The live socket's address: the server's base URL with a ws scheme, and the token as a query parameter. */
export function liveSocketUrl(baseUrl, token) {
    return `${baseUrl.replace(/^http/i, "ws").replace(/\/+$/, "")}/live?token=${encodeURIComponent(token)}`;
}
/** The session that this computer should sense for: the first running one that another device runs. */
export function sensingTarget(views) {
    return views.find((view) => view.role === "companion" && view.session.state === "running")?.session.sessionId ?? null;
}
export function createCompanionLink(options) {
    let socket = null;
    let lastFrameAt = 0;
    let sensingEnabled = false;
    let watch = idleWatch(options.idleThresholdSec);
    const client = createLiveChannelClient(options.deviceId, {
        send(message) {
            if (!socket)
                return false;
            try {
                socket.send(JSON.stringify(message));
                return true;
            }
            catch {
                return false;
            }
        },
        snapshot: options.snapshot,
        commandArrived: options.commandArrived,
        liftArrived: options.liftArrived,
        error: options.error,
        sessionEnded(sessionId) {
            if (driver.armedSessionId === sessionId) {
                driver.disarm(options.now(), true);
                watch = resetIdleWatch(watch);
            }
        },
        flushRequested(sessionId) {
            driver.flush(sessionId, options.now());
        },
        changed() {
            reconcileSensing();
            options.changed();
        },
    });
    const driver = createSentinelDriver(client, options.store);
    function reconcileSensing() {
        const target = sensingEnabled ? sensingTarget(client.views(options.now())) : null;
        if (target === driver.armedSessionId)
            return;
        if (target === null)
            driver.disarm(options.now());
        else
            driver.arm(target, options.now());
        watch = resetIdleWatch(watch);
    }
    function drop() {
        socket = null;
        client.setConnected(false);
    }
    return {
        get connected() {
            return client.connected;
        },
        get sensing() {
            return driver.armedSessionId !== null;
        },
        client,
        driver,
        connect(baseUrl, token) {
            if (!baseUrl || socket)
                return;
            let opened;
            try {
                opened = options.openSocket(liveSocketUrl(baseUrl, token));
            }
            catch {
                return;
            }
            socket = opened;
            lastFrameAt = options.now();
            opened.onopen = () => {
                if (socket !== opened)
                    return;
                client.setConnected(true);
                options.changed();
            };
            opened.onmessage = (event) => {
                if (socket !== opened)
                    return;
                lastFrameAt = options.now();
                if (typeof event.data === "string")
                    client.receive(event.data, lastFrameAt);
            };
            opened.onclose = () => {
                if (socket !== opened)
                    return;
                drop();
                options.changed();
            };
            opened.onerror = () => {
                if (socket === opened)
                    client.setConnected(false);
            };
        },
        checkLink() {
            if (socket && options.now() - lastFrameAt > SILENT_SOCKET_MS) {
                const silent = socket;
                drop();
                silent.close(1000, "silent");
                options.changed();
            }
        },
        disconnect() {
            const open = socket;
            if (!open)
                return;
            drop();
            open.close(1000, "client");
        },
        setSensing(enabled) {
            sensingEnabled = enabled;
            reconcileSensing();
        },
        sample(idleSec) {
            const at = options.now();
            driver.tick(at);
            if (driver.armedSessionId === null)
                return;
            const sampled = sampleIdle(watch, idleSec, at);
            watch = sampled.watch;
            if (sampled.signal)
                driver.signal(sampled.signal);
        },
        startOwnedSession(sessionId, plannedSec, snapshot) {
            const current = snapshot && snapshot.sessionId === sessionId ? snapshot : null;
            client.start({
                sessionId,
                plannedSec,
                state: current?.state ?? "running",
                remainingSec: current?.remainingSec,
                elapsedSec: current?.elapsedSec,
                locked: current?.locked ?? false,
            });
        },
        setOwnedState(state, remainingSec) {
            client.stateHeartbeat(state, remainingSec, options.now());
        },
        endOwnedSession(sessionId) {
            client.flushSentinel(sessionId);
            client.end(sessionId);
        },
        views: () => client.views(options.now()),
    };
}
