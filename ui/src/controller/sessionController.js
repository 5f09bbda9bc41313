import { createCompanionHook, DEFAULT_LINK_STATE } from "../companion/companionHook";
import { browserCompanionEnvironment } from "../companion/companionEnvironment";
import { withSessionsOfThisRun } from "../history/sessionRange";
import { rulesToPolicyLists } from "../rules/policyLists";
import { seedStarterRules } from "../rules/starterRules";
import { deviceIdFrom } from "../session/deviceId";
import { normaliseSource } from "../session/lifts";
import { DEFAULT_PREFS, idleMinutesOf, readPrefs, writePrefs } from "../session/prefs";
import { randomId } from "../session/randomId";
import { remainingSeconds } from "../session/sessionClock";
import { parseTimestamp } from "../session/timestamps";
import { transition } from "../session/sessionMachine";
import { DEFAULT_SESSION_SETTINGS, INITIAL_SESSION_STATE, isActive, } from "../session/sessionState";
import { detectionLevel, UNKNOWN_PERMISSIONS } from "./detectionLevel";
import { interstitialPayload } from "./interstitialPayload";
import { holder } from "./observable";
import { trayTitle } from "./trayTitle";
export const BOOT_TIMEOUT_MS = 8000;
export const SENSING_INTERVAL_MS = 1000;
export const LOCKED_SESSION_KEY = "calmora.lockedSession";
export const HISTORY_AT_BOOT = 200;
export function bootTimeoutMessage(timeoutMs) {
    return `Storage did not open within ${Math.round(timeoutMs / 1000)}s. Running on defaults — nothing will be saved.`;
}
/** States that differ only in these fields are shown by the clock alone. */
function differsOnlyInTime(a, b) {
    for (const key of Object.keys(a)) {
        if (key === "nowMs" || key === "stretchSec" || key === "momentum")
            continue;
        if (!Object.is(a[key], b[key]))
            return false;
    }
    return true;
}
function messageOf(error) {
    return error instanceof Error ? error.message : String(error);
}
const ignore = () => { };
function settle(call) {
    try {
        call().catch(ignore);
    }
    catch {
        // A synchronous failure of a native call is ignored like an asynchronous one.
    }
}
export function createSessionController(native, openStore, page, companionEnvironment = browserCompanionEnvironment(() => native.desktop.idleSeconds())) {
    const initialPrefs = { ...DEFAULT_PREFS, allowOnlyModes: [] };
    const snapshot = holder({
        ready: false,
        state: INITIAL_SESSION_STATE,
        prefs: initialPrefs,
        permissions: UNKNOWN_PERMISSIONS,
        rules: [],
        history: [],
        durable: false,
        storageError: null,
        storage: null,
        deviceId: null,
        sentinel: DEFAULT_LINK_STATE,
        remoteSession: null,
        locked: false,
        scheme: page.systemScheme(),
    });
    const clock = holder(INITIAL_SESSION_STATE);
    let store = null;
    let deviceId = "unknown-device";
    let settings = DEFAULT_SESSION_SETTINGS;
    const savedIds = new Set();
    const chimedIds = new Set();
    const pendingSaves = new Set();
    let pushedLocalPolicy = false;
    let remotePolicy = null;
    let remotePolicyInputs = "";
    let lockedId = readLockedId();
    let decidedId = null;
    let lastTrayTitle = null;
    let lastPayloadText = null;
    let sensingTimer = null;
    let disposed = false;
    const unlisteners = [];
    function readLockedId() {
        try {
            return page.localStorage?.getItem(LOCKED_SESSION_KEY) ?? null;
        }
        catch {
            return null;
        }
    }
    function rememberLockedId(id) {
        lockedId = id;
        try {
            if (id === null)
                page.localStorage?.removeItem(LOCKED_SESSION_KEY);
            else
                page.localStorage?.setItem(LOCKED_SESSION_KEY, id);
        }
        catch {
            // Without page storage the lock lives for this page only.
        }
    }
    /** Decided once per session id, the first time it is asked, from the preferences of that moment. */
    function isLocked(state) {
        if (!isActive(state) || state.id === null)
            return false;
        if (state.id !== decidedId && state.id !== lockedId) {
            decidedId = state.id;
            if (snapshot.get().prefs.strictMode)
                rememberLockedId(state.id);
        }
        return state.id === lockedId;
    }
    function publish(changes) {
        snapshot.set({ ...snapshot.get(), ...changes });
    }
    function rebuildSettings() {
        const { prefs, rules } = snapshot.get();
        settings = {
            ...DEFAULT_SESSION_SETTINGS,
            deviceId,
            accountId: null,
            idleThresholdSec: idleMinutesOf(prefs.idleMinutes) * 60,
            rules,
            allowOnlyModes: prefs.allowOnlyModes,
            graceLifts: snapshot.get().sentinel.graceLifts,
        };
    }
    function dispatch(action) {
        const before = clock.get();
        const after = transition(before, action, settings);
        if (after === before)
            return;
        clock.set(after);
        sendTrayTitle(after);
        const shown = snapshot.get().state;
        if (differsOnlyInTime(shown, after))
            return;
        publish({ state: after, locked: isLocked(after) });
        afterPublished(shown, after);
    }
    function afterPublished(previous, state) {
        if (previous.lifecycle !== state.lifecycle || previous.id !== state.id) {
            if (previous.lifecycle === "running" || state.lifecycle === "running") {
                settle(() => native.desktop.setSleepInhibited(state.lifecycle === "running"));
            }
            restartSensing();
            evaluateBlockPolicy();
            evaluateRemotePolicy();
        }
        companion.ownedSession(isActive(state) && state.id !== null
            ? { id: state.id, plannedSec: state.plannedSec, state: state.lifecycle === "paused" ? "paused" : "running" }
            : { id: null, plannedSec: 0, state: "running" });
        sendInterstitial();
        if (state.record && !savedIds.has(state.record.id))
            saveRecord(state.record);
        if (state.lifecycle === "ended" && state.record?.status === "completed" && !chimedIds.has(state.record.id)) {
            chimedIds.add(state.record.id);
            settle(() => native.bringWindowForward());
            page.chime();
        }
    }
    function sendTrayTitle(state) {
        const text = trayTitle(state);
        if (text === lastTrayTitle)
            return;
        lastTrayTitle = text;
        settle(() => native.desktop.setTrayTitle(text));
    }
    function sendInterstitial() {
        const { state, rules, prefs, locked } = snapshot.get();
        const payload = interstitialPayload({ state, rules, level: prefs.level, locked, motion: prefs.motion });
        const text = JSON.stringify(payload);
        if (text === lastPayloadText)
            return;
        const wasUp = lastPayloadText !== null && lastPayloadText !== "null";
        lastPayloadText = text;
        if (payload !== null || wasUp)
            settle(() => native.desktop.setInterstitialVisible(payload !== null, true));
        settle(() => native.emitInterstitial(payload));
    }
    function evaluateBlockPolicy() {
        const { ready, state, rules, locked } = snapshot.get();
        if (!ready)
            return;
        if (!isActive(state) && remotePolicy !== null)
            return;
        if (isActive(state))
            remotePolicy = null;
        if (!isActive(state)) {
            const force = pushedLocalPolicy;
            pushedLocalPolicy = false;
            rememberLockedId(null);
            settle(() => native.clearBlockPolicy(force));
            return;
        }
        const lists = rulesToPolicyLists(rules, state.environment);
        if (lists.apps.length === 0 && lists.domains.length === 0)
            return;
        pushedLocalPolicy = true;
        const endsAt = page.now() + (remainingSeconds(state, page.now()) ?? 0) * 1000;
        settle(() => native.setBlockPolicy({ apps: lists.apps, domains: lists.domains, endsAt, strict: locked }));
    }
    /** While another device runs the session, the block rules of every environment hold here too. */
    function evaluateRemotePolicy() {
        const { ready, state, rules, sentinel } = snapshot.get();
        if (!ready || isActive(state))
            return;
        const remote = sentinel.views.find((view) => view.role === "companion");
        if (!remote) {
            if (remotePolicy !== null && sentinel.connected) {
                remotePolicy = null;
                settle(() => native.clearBlockPolicy(true));
            }
            return;
        }
        const strict = remote.session.locked;
        const endsAt = page.now() + Math.max(60, remote.remainingSec) * 1000;
        if (remotePolicy !== null &&
            remotePolicy.sessionId === remote.session.sessionId &&
            remotePolicy.strict === strict &&
            Math.abs(remotePolicy.endsAt - endsAt) < 60_000) {
            return;
        }
        const lists = rulesToPolicyLists(rules);
        if (lists.apps.length === 0 && lists.domains.length === 0)
            return;
        remotePolicy = { sessionId: remote.session.sessionId, endsAt, strict };
        settle(() => native.setBlockPolicy({ apps: lists.apps, domains: lists.domains, endsAt, strict }));
    }
    /** Re-evaluates the remote policy when one of the inputs it depends on changed. */
    function remotePolicyInputsChanged() {
        const { ready, sentinel } = snapshot.get();
        const remote = sentinel.views.find((view) => view.role === "companion");
        const inputs = JSON.stringify([
            ready,
            remote?.session.sessionId ?? null,
            remote ? Math.round(remote.remainingSec / 60) : null,
            remote?.session.locked ?? null,
            sentinel.connected,
        ]);
        if (inputs === remotePolicyInputs)
            return;
        remotePolicyInputs = inputs;
        evaluateRemotePolicy();
    }
    function publishLink(sentinel) {
        const graceChanged = sentinel.graceLifts !== snapshot.get().sentinel.graceLifts;
        const remoteSession = sentinel.views.find((view) => view.role === "companion" && !view.stale) ?? null;
        publish({ sentinel, remoteSession });
        if (graceChanged)
            rebuildSettings();
        remotePolicyInputsChanged();
    }
    /** The session that runs here, as the companion announces it. */
    function ownedSnapshot() {
        const state = clock.get();
        if (!isActive(state) || state.id === null)
            return null;
        const paused = state.lifecycle === "paused";
        const remainingSec = remainingSeconds(state, paused && state.pauseStartedAt !== null ? state.pauseStartedAt : page.now()) ?? 0;
        return {
            sessionId: state.id,
            plannedSec: state.plannedSec,
            state: paused ? "paused" : "running",
            remainingSec,
            elapsedSec: state.plannedSec - remainingSec,
            locked: isLocked(state),
        };
    }
    function liftArrived(lift) {
        const state = clock.get();
        if (!isActive(state) || state.id !== lift.sessionId)
            return;
        dispatch({
            kind: "sentinelLift",
            atMs: parseTimestamp(lift.atUtc) ?? page.now(),
            durationSec: lift.durationSec,
            source: normaliseSource(lift.source),
            graced: lift.graced === true ? true : undefined,
        });
    }
    function sensorLost(sessionId) {
        const state = clock.get();
        if (isActive(state) && state.id === sessionId && !state.sensorDegraded)
            dispatch({ kind: "sensorLost", atMs: page.now() });
    }
    /** pause, resume or end from a paired device, under the same lock as the views. */
    function remoteCommand(sessionId, command) {
        const state = clock.get();
        if (!isActive(state) || state.id !== sessionId)
            return;
        if (command !== "resume" && isLocked(state))
            return;
        if (command === "pause" && state.lifecycle === "running")
            dispatch({ kind: "pause", atMs: page.now() });
        if (command === "resume" && state.lifecycle === "paused")
            dispatch({ kind: "resume", atMs: page.now() });
        if (command === "end")
            dispatch({ kind: "end", atMs: page.now() });
    }
    const companion = createCompanionHook(companionEnvironment, {
        snapshot: ownedSnapshot,
        liftArrived,
        sensorLost,
        commandArrived: remoteCommand,
        publish: publishLink,
    });
    function configureCompanion() {
        const { storage, deviceId: id, prefs } = snapshot.get();
        companion.configure({ store: storage, deviceId: id, idleMinutes: idleMinutesOf(prefs.idleMinutes) });
    }
    function stopSensing() {
        if (sensingTimer !== null)
            clearInterval(sensingTimer);
        sensingTimer = null;
    }
    function restartSensing() {
        stopSensing();
        if (disposed || !snapshot.get().ready || !isActive(clock.get()))
            return;
        sense();
        sensingTimer = setInterval(sense, SENSING_INTERVAL_MS);
    }
    function sense() {
        const reading = (call, fallback) => {
            try {
                return call().catch(() => fallback);
            }
            catch {
                return Promise.resolve(fallback);
            }
        };
        Promise.all([reading(() => native.desktop.activeWindow(), null), reading(() => native.desktop.idleSeconds(), 0)]).then(([window, idleSec]) => {
            if (disposed || !isActive(clock.get()))
                return;
            const seen = window && typeof window.app === "string" ? { app: window.app, title: window.title ?? null } : null;
            dispatch({ kind: "tick", atMs: page.now(), idleSec: typeof idleSec === "number" ? idleSec : 0, window: seen });
        });
    }
    function saveRecord(record) {
        savedIds.add(record.id);
        const { history } = snapshot.get();
        if (!history.some((known) => known.id === record.id))
            publish({ history: [...history, record] });
        const target = store?.sessions;
        if (!target)
            return;
        const saving = target.save(record).catch(() => {
            savedIds.delete(record.id);
        });
        pendingSaves.add(saving);
        saving.finally(() => pendingSaves.delete(saving));
    }
    function writeCurrentPrefs() {
        const target = store?.storage;
        if (target)
            writePrefs(target, snapshot.get().prefs).catch(ignore);
    }
    function applyAppearance() {
        const { prefs } = snapshot.get();
        const scheme = prefs.scheme === "system" ? page.systemScheme() : prefs.scheme;
        if (scheme !== snapshot.get().scheme)
            publish({ scheme });
        page.applyAppearance(scheme, prefs.motion);
    }
    function setPrefs(prefs) {
        const before = snapshot.get().prefs;
        publish({ prefs });
        rebuildSettings();
        applyAppearance();
        sendInterstitial();
        if (before.strictMode !== prefs.strictMode)
            evaluateBlockPolicy();
        configureCompanion();
    }
    function setRules(rules) {
        publish({ rules });
        rebuildSettings();
        sendInterstitial();
        evaluateBlockPolicy();
        evaluateRemotePolicy();
    }
    function startSession(plannedMin, environment, intention) {
        if (snapshot.get().remoteSession) {
            settle(() => native.bringWindowForward());
            return;
        }
        const enforcement = detectionLevel(snapshot.get().permissions) === "none" ? "trusted" : "observed";
        const plannedSec = Math.max(60, Math.floor(plannedMin * 60 + 0.5));
        dispatch({ kind: "start", atMs: page.now(), id: randomId(), plannedSec, environment, intention, enforcement });
        setPrefs({ ...snapshot.get().prefs, lastPlannedMin: plannedMin, lastEnvironment: environment });
        writeCurrentPrefs();
    }
    function handleCommand(command) {
        if (!snapshot.get().ready)
            return;
        const state = clock.get();
        switch (command) {
            case "start": {
                const { prefs } = snapshot.get();
                startSession(prefs.lastPlannedMin, prefs.lastEnvironment, null);
                return;
            }
            case "pause":
                if (!isLocked(state))
                    dispatch({ kind: "pause", atMs: page.now() });
                return;
            case "end":
                if (!isLocked(state))
                    dispatch({ kind: "end", atMs: page.now() });
                return;
            case "resume":
                dispatch({ kind: "resume", atMs: page.now() });
                return;
        }
    }
    async function loadPermissions() {
        try {
            const answer = await native.desktop.permissionStatus();
            return answer && typeof answer.platform === "string" ? answer : UNKNOWN_PERMISSIONS;
        }
        catch {
            return UNKNOWN_PERMISSIONS;
        }
    }
    function finishBoot() {
        if (snapshot.get().ready || disposed)
            return;
        publish({ ready: true });
        configureCompanion();
        restartSensing();
        evaluateBlockPolicy();
        remotePolicyInputsChanged();
    }
    async function boot() {
        const timer = setTimeout(() => {
            publish({ durable: false, storageError: bootTimeoutMessage(BOOT_TIMEOUT_MS) });
            finishBoot();
        }, BOOT_TIMEOUT_MS);
        try {
            const opened = await openStore();
            store = opened;
            publish({ storageError: opened.failure });
            deviceId = await deviceIdFrom(opened.storage);
            publish({ storage: opened.storage, deviceId });
            rebuildSettings();
            const [prefs, rules, history, permissions] = await Promise.all([
                readPrefs(opened.storage),
                opened.rules.all(),
                opened.sessions.recent(HISTORY_AT_BOOT),
                loadPermissions(),
            ]);
            let seededRules = rules;
            let seededPrefs = prefs;
            if (!prefs.starterRulesSeeded) {
                try {
                    if (await seedStarterRules(opened.rules, false))
                        seededRules = await opened.rules.all();
                    seededPrefs = { ...prefs, starterRulesSeeded: true };
                    await writePrefs(opened.storage, seededPrefs);
                }
                catch {
                    // Seeding is a convenience; the rules stay as they are.
                }
            }
            if (disposed)
                return;
            publish({
                history: [...history, ...snapshot.get().history],
                permissions,
                durable: opened.sessions.durable,
                storageError: opened.failure,
            });
            setPrefs(seededPrefs);
            setRules(seededRules);
        }
        catch (error) {
            publish({ durable: false, storageError: messageOf(error) });
        }
        finally {
            clearTimeout(timer);
            finishBoot();
        }
    }
    sendTrayTitle(INITIAL_SESSION_STATE);
    settle(() => native.desktop.setSleepInhibited(false));
    applyAppearance();
    unlisteners.push(page.onSystemSchemeChange(applyAppearance));
    const listen = (subscribe) => {
        subscribe.then((unlisten) => (disposed ? unlisten() : unlisteners.push(unlisten))).catch(ignore);
    };
    listen(native.onCommand(handleCommand));
    listen(native.onInterstitialAnswer(() => dispatch({ kind: "backOff", atMs: page.now() })));
    void boot();
    return {
        snapshot,
        clock,
        start(plannedMin, environment, intention) {
            startSession(plannedMin, environment, intention);
        },
        pause() {
            if (!isLocked(clock.get()))
                dispatch({ kind: "pause", atMs: page.now() });
        },
        resume() {
            dispatch({ kind: "resume", atMs: page.now() });
        },
        end() {
            if (!isLocked(clock.get()))
                dispatch({ kind: "end", atMs: page.now() });
        },
        answerIdle(countAsFocus) {
            dispatch({ kind: "answerIdle", atMs: page.now(), countAsFocus });
        },
        dismissSummary() {
            const previous = snapshot.get().state;
            clock.set(INITIAL_SESSION_STATE);
            sendTrayTitle(INITIAL_SESSION_STATE);
            publish({ state: INITIAL_SESSION_STATE, locked: false });
            afterPublished(previous, INITIAL_SESSION_STATE);
        },
        updatePrefs(changes) {
            setPrefs({ ...snapshot.get().prefs, ...changes });
            writeCurrentPrefs();
        },
        async addRule(environment, kind, pattern) {
            if (!store)
                return;
            const added = await store.rules.add(environment, kind, pattern);
            if (added)
                setRules(await store.rules.all());
        },
        async removeRule(id) {
            if (!store)
                return;
            await store.rules.remove(id);
            setRules(await store.rules.all());
        },
        async refreshPermissions() {
            publish({ permissions: await loadPermissions() });
        },
        async flushSaves() {
            await Promise.allSettled([...pendingSaves]);
        },
        async deleteAllData() {
            if (store)
                await store.sessions.deleteAll();
            savedIds.clear();
            publish({ history: [] });
        },
        async sessionsStartedIn(range) {
            const stored = store ? await store.sessions.startedBetween(range.fromUtc, range.toUtc) : [];
            return withSessionsOfThisRun(stored, snapshot.get().history, range);
        },
        sendRemoteCommand(sessionId, command) {
            return companion.sendCommand(sessionId, command);
        },
        setSensingEnabled(enabled) {
            companion.setEnabled(enabled);
        },
        dispose() {
            disposed = true;
            companion.dispose();
            stopSensing();
            for (const unlisten of unlisteners.splice(0))
                unlisten();
        },
    };
}
