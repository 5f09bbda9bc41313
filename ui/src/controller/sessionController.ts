import type { PermissionStatus } from "../bridge";
import { createCompanionHook, DEFAULT_LINK_STATE, type CompanionEnvironment, type LinkState } from "../companion/companionHook";
import { browserCompanionEnvironment } from "../companion/companionEnvironment";
import type { ArrivedLift, OwnedSessionSnapshot, RemoteCommand } from "../companion/liveChannelClient";
import type { LiveSessionView } from "../companion/liveSession";
import { withSessionsOfThisRun, type SessionRange } from "../history/sessionRange";
import type { Environment } from "../rules/environments";
import { rulesToPolicyLists } from "../rules/policyLists";
import type { Rule, RuleKind } from "../rules/rule";
import { seedStarterRules } from "../rules/starterRules";
import { ACTIVE_SESSION_KEY, parseActiveSession, restoredSession, storedActiveSession } from "../session/activeSession";
import { deviceIdFrom } from "../session/deviceId";
import { normaliseSource } from "../session/lifts";
import { DEFAULT_PREFS, idleMinutesOf, readPrefs, writePrefs, type DesktopPrefs } from "../session/prefs";
import { randomId } from "../session/randomId";
import { remainingSeconds } from "../session/sessionClock";
import { parseTimestamp } from "../session/timestamps";
import { transition } from "../session/sessionMachine";
import type { SessionRecord } from "../session/sessionRecord";
import {
  DEFAULT_SESSION_SETTINGS,
  INITIAL_SESSION_STATE,
  isActive,
  type SessionAction,
  type SessionSettings,
  type SessionState,
} from "../session/sessionState";
import type { LocalStore } from "../session/store/localStore";
import type { KeyValueStore } from "../session/store/repositories";
import { detectionLevel, UNKNOWN_PERMISSIONS } from "./detectionLevel";
import { interstitialPayload } from "./interstitialPayload";
import type { NativeSide } from "./nativeSide";
import { holder, type Observable } from "./observable";
import { sessionEndNotice } from "./sessionEndNotice";
import { trayTitle, windowTitle } from "./trayTitle";

export const BOOT_TIMEOUT_MS = 8000;
export const SENSING_INTERVAL_MS = 1000;
export const LOCKED_SESSION_KEY = "calmora.lockedSession";
export const HISTORY_AT_BOOT = 200;
/** The active session is written at every change that matters and at least this often while it runs. */
export const ACTIVE_SAVE_INTERVAL_MS = 30_000;

export type { Scheme } from "../views/appearance";
import type { Scheme } from "../views/appearance";

/** What the views read; replaced as a whole on every change. */
export interface ControllerSnapshot {
  ready: boolean;
  state: SessionState;
  prefs: DesktopPrefs;
  permissions: PermissionStatus;
  rules: readonly Rule[];
  history: readonly SessionRecord[];
  durable: boolean;
  storageError: string | null;
  storage: KeyValueStore | null;
  deviceId: string | null;
  /** The companion link: connection, live sessions, sensing. */
  sentinel: LinkState;
  /** The first live session that another device runs with this computer following it, unless stale. */
  remoteSession: LiveSessionView | null;
  locked: boolean;
  scheme: Scheme;
}

/** Where the page's own storage, appearance and sound are reached; the browser's by default. */
export interface PageSide {
  localStorage: Pick<Storage, "getItem" | "setItem" | "removeItem"> | null;
  systemScheme(): Scheme;
  onSystemSchemeChange(callback: () => void): () => void;
  applyAppearance(scheme: Scheme, motion: DesktopPrefs["motion"]): void;
  chime(): void;
  now(): number;
  /** Whether the main window is in sight: shown, not minimised, in front. Taken as true when not given. */
  windowSeen?(): boolean;
  /** The page's title, which the main window's title follows. */
  setTitle?(text: string): void;
}

export interface SessionController {
  snapshot: Observable<ControllerSnapshot>;
  /** Every state, tick by tick, for the views that show time. */
  clock: Observable<SessionState>;
  start(plannedMin: number, environment: Environment, intention: string | null): void;
  pause(): void;
  resume(): void;
  end(): void;
  answerIdle(countAsFocus: boolean): void;
  dismissSummary(): void;
  updatePrefs(changes: Partial<DesktopPrefs>): void;
  addRule(environment: Environment, kind: RuleKind, pattern: string): Promise<void>;
  removeRule(id: string): Promise<void>;
  refreshPermissions(): Promise<void>;
  flushSaves(): Promise<void>;
  deleteAllData(): Promise<void>;
  /** The sessions that started in `range`, stored or ended in this run, newest first; rejects when the store fails. */
  sessionsStartedIn(range: SessionRange): Promise<SessionRecord[]>;
  /** Asks the device that runs `sessionId` to act; false when the link could not send it. */
  sendRemoteCommand(sessionId: string, command: RemoteCommand): boolean;
  /** Whether this computer senses for sessions that paired devices run. */
  setSensingEnabled(enabled: boolean): void;
  /** Whether the Focus page is the page shown; a session that ends while it is not is announced on the desktop. */
  setFocusPageShown(shown: boolean): void;
  dispose(): void;
}

export function bootTimeoutMessage(timeoutMs: number): string {
  return `Storage did not open within ${Math.round(timeoutMs / 1000)}s. Running on defaults — nothing will be saved.`;
}

/** States that differ only in these fields are shown by the clock alone. */
function differsOnlyInTime(a: SessionState, b: SessionState): boolean {
  for (const key of Object.keys(a) as (keyof SessionState)[]) {
    if (key === "nowMs" || key === "stretchSec" || key === "momentum") continue;
    if (!Object.is(a[key], b[key])) return false;
  }
  return true;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

const ignore = () => {};

function settle(call: () => Promise<unknown>): void {
  try {
    call().catch(ignore);
  } catch {
    // A synchronous failure of a native call is ignored like an asynchronous one.
  }
}

export function createSessionController(
  native: NativeSide,
  openStore: () => Promise<LocalStore>,
  page: PageSide,
  companionEnvironment: CompanionEnvironment = browserCompanionEnvironment(() => native.desktop.idleSeconds()),
): SessionController {
  const initialPrefs: DesktopPrefs = { ...DEFAULT_PREFS, allowOnlyModes: [] };
  const snapshot = holder<ControllerSnapshot>({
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
  const clock = holder<SessionState>(INITIAL_SESSION_STATE);

  let store: LocalStore | null = null;
  let deviceId = "unknown-device";
  let settings: SessionSettings = DEFAULT_SESSION_SETTINGS;
  const savedIds = new Set<string>();
  const chimedIds = new Set<string>();
  let focusPageShown = true;
  /** The active session's stored copy: whether one is kept, its content apart from time, and when it was written. */
  let activeKept = false;
  let keptShape: string | null = null;
  let keptAtMs = 0;
  let restoreSettled = false;
  const pendingSaves = new Set<Promise<void>>();
  let pushedLocalPolicy = false;
  let remotePolicy: { sessionId: string; endsAt: number; strict: boolean } | null = null;
  let remotePolicyInputs = "";
  let lockedId: string | null = readLockedId();
  let decidedId: string | null = null;
  let lastTrayTitle: string | null = null;
  let lastPayloadText: string | null = null;
  let sensingTimer: ReturnType<typeof setInterval> | null = null;
  let disposed = false;
  const unlisteners: (() => void)[] = [];

  function readLockedId(): string | null {
    try {
      return page.localStorage?.getItem(LOCKED_SESSION_KEY) ?? null;
    } catch {
      return null;
    }
  }

  function rememberLockedId(id: string | null): void {
    lockedId = id;
    try {
      if (id === null) page.localStorage?.removeItem(LOCKED_SESSION_KEY);
      else page.localStorage?.setItem(LOCKED_SESSION_KEY, id);
    } catch {
      // Without page storage the lock lives for this page only.
    }
  }

  /** Decided once per session id, the first time it is asked, from the preferences of that moment. */
  function isLocked(state: SessionState): boolean {
    if (!isActive(state) || state.id === null) return false;
    if (state.id !== decidedId && state.id !== lockedId) {
      decidedId = state.id;
      if (snapshot.get().prefs.strictMode) rememberLockedId(state.id);
    }
    return state.id === lockedId;
  }

  function publish(changes: Partial<ControllerSnapshot>): void {
    snapshot.set({ ...snapshot.get(), ...changes });
  }

  function rebuildSettings(): void {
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

  function dispatch(action: SessionAction): void {
    const before = clock.get();
    const after = transition(before, action, settings);
    if (after === before) return;
    clock.set(after);
    sendTrayTitle(after);
    const shown = snapshot.get().state;
    if (differsOnlyInTime(shown, after)) return;
    showState(shown, after);
  }

  function showState(previous: SessionState, state: SessionState): void {
    publish({ state, locked: isLocked(state) });
    afterPublished(previous, state);
  }

  function afterPublished(previous: SessionState, state: SessionState): void {
    if (previous.lifecycle !== state.lifecycle || previous.id !== state.id) {
      if (previous.lifecycle === "running" || state.lifecycle === "running") {
        settle(() => native.desktop.setSleepInhibited(state.lifecycle === "running"));
      }
      restartSensing();
      evaluateBlockPolicy();
      evaluateRemotePolicy();
    }
    companion.ownedSession(
      isActive(state) && state.id !== null
        ? { id: state.id, plannedSec: state.plannedSec, state: state.lifecycle === "paused" ? "paused" : "running" }
        : { id: null, plannedSec: 0, state: "running" },
    );
    sendInterstitial();
    if (state.record && !savedIds.has(state.record.id)) saveRecord(state.record);
    keepActiveSession(state);
    if (state.record && isActive(previous) && previous.id === state.record.id) announceEndIfUnseen(state.record);
    if (state.lifecycle === "ended" && state.record?.status === "completed" && !chimedIds.has(state.record.id)) {
      chimedIds.add(state.record.id);
      settle(() => native.bringWindowForward());
      page.chime();
    }
  }

  /** A session that ended out of sight is announced on the desktop; opening the notice shows how it ended. */
  function announceEndIfUnseen(record: SessionRecord): void {
    const seen = (page.windowSeen?.() ?? true) && focusPageShown;
    if (seen) return;
    const notice = sessionEndNotice(record);
    settle(() => native.notifySessionEnd(notice.title, notice.body));
  }

  /** The tray's and the window's titles; both change with the same text, at most once a second. */
  function sendTrayTitle(state: SessionState): void {
    const text = trayTitle(state);
    if (text === lastTrayTitle) return;
    lastTrayTitle = text;
    settle(() => native.desktop.setTrayTitle(text));
    page.setTitle?.(windowTitle(state));
  }

  /**
   * Keeps the active session in the store, so that a restart takes it up again: at once when something
   * other than time changed, else at most every ACTIVE_SAVE_INTERVAL_MS; removed once no session is active.
   */
  function keepActiveSession(state: SessionState): void {
    const target = store?.storage;
    if (!target || !restoreSettled) return;
    const now = page.now();
    const stored = storedActiveSession(state, isLocked(state), now);
    if (stored === null) {
      if (!activeKept) return;
      activeKept = false;
      keptShape = null;
      target.removeItem(ACTIVE_SESSION_KEY).catch(ignore);
      return;
    }
    const shape = JSON.stringify({ ...stored, momentum: null, savedAtMs: null });
    if (shape === keptShape && now - keptAtMs < ACTIVE_SAVE_INTERVAL_MS) return;
    activeKept = true;
    keptShape = shape;
    keptAtMs = now;
    target.setItem(ACTIVE_SESSION_KEY, JSON.stringify(stored)).catch(ignore);
  }

  /**
   * At boot: a session that was active when the app last ran comes back with its planned end, or, when it
   * cannot go on, as ended at the last moment it was known to run. Once recorded, it is only forgotten.
   */
  function takeUpStoredSession(text: string | null, recordedIds: ReadonlySet<string>): void {
    restoreSettled = true;
    const stored = parseActiveSession(text);
    if (stored === null || recordedIds.has(stored.id) || isActive(clock.get())) {
      if (text !== null) store?.storage.removeItem(ACTIVE_SESSION_KEY).catch(ignore);
      return;
    }
    const restored = restoredSession(stored, page.now(), settings);
    decidedId = stored.id;
    if (stored.locked) rememberLockedId(stored.id);
    activeKept = true;
    const previous = snapshot.get().state;
    clock.set(restored);
    sendTrayTitle(restored);
    showState(previous, restored);
  }

  function sendInterstitial(): void {
    const { state, rules, prefs, locked } = snapshot.get();
    const payload = interstitialPayload({
      state,
      rules,
      level: prefs.level,
      locked,
      motion: prefs.motion,
      allowOnlyModes: prefs.allowOnlyModes,
    });
    const text = JSON.stringify(payload);
    if (text === lastPayloadText) return;
    const wasUp = lastPayloadText !== null && lastPayloadText !== "null";
    lastPayloadText = text;
    if (payload !== null || wasUp) settle(() => native.desktop.setInterstitialVisible(payload !== null, true));
    settle(() => native.emitInterstitial(payload));
  }

  function evaluateBlockPolicy(): void {
    const { ready, state, rules, locked } = snapshot.get();
    if (!ready) return;
    if (!isActive(state) && remotePolicy !== null) return;
    if (isActive(state)) remotePolicy = null;
    if (!isActive(state)) {
      const force = pushedLocalPolicy;
      pushedLocalPolicy = false;
      rememberLockedId(null);
      settle(() => native.clearBlockPolicy(force));
      return;
    }
    const lists = rulesToPolicyLists(rules, state.environment);
    if (lists.apps.length === 0 && lists.domains.length === 0) return;
    pushedLocalPolicy = true;
    const endsAt = page.now() + (remainingSeconds(state, page.now()) ?? 0) * 1000;
    settle(() => native.setBlockPolicy({ apps: lists.apps, domains: lists.domains, endsAt, strict: locked }));
  }

  /** While another device runs the session, the block rules of every environment hold here too. */
  function evaluateRemotePolicy(): void {
    const { ready, state, rules, sentinel } = snapshot.get();
    if (!ready || isActive(state)) return;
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
    if (
      remotePolicy !== null &&
      remotePolicy.sessionId === remote.session.sessionId &&
      remotePolicy.strict === strict &&
      Math.abs(remotePolicy.endsAt - endsAt) < 60_000
    ) {
      return;
    }
    const lists = rulesToPolicyLists(rules);
    if (lists.apps.length === 0 && lists.domains.length === 0) return;
    remotePolicy = { sessionId: remote.session.sessionId, endsAt, strict };
    settle(() => native.setBlockPolicy({ apps: lists.apps, domains: lists.domains, endsAt, strict }));
  }

  /** Re-evaluates the remote policy when one of the inputs it depends on changed. */
  function remotePolicyInputsChanged(): void {
    const { ready, sentinel } = snapshot.get();
    const remote = sentinel.views.find((view) => view.role === "companion");
    const inputs = JSON.stringify([
      ready,
      remote?.session.sessionId ?? null,
      remote ? Math.round(remote.remainingSec / 60) : null,
      remote?.session.locked ?? null,
      sentinel.connected,
    ]);
    if (inputs === remotePolicyInputs) return;
    remotePolicyInputs = inputs;
    evaluateRemotePolicy();
  }

  function publishLink(sentinel: LinkState): void {
    const graceChanged = sentinel.graceLifts !== snapshot.get().sentinel.graceLifts;
    const remoteSession = sentinel.views.find((view) => view.role === "companion" && !view.stale) ?? null;
    publish({ sentinel, remoteSession });
    if (graceChanged) rebuildSettings();
    remotePolicyInputsChanged();
  }

  /** The session that runs here, as the companion announces it. */
  function ownedSnapshot(): OwnedSessionSnapshot | null {
    const state = clock.get();
    if (!isActive(state) || state.id === null) return null;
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

  function liftArrived(lift: ArrivedLift): void {
    const state = clock.get();
    if (!isActive(state) || state.id !== lift.sessionId) return;
    dispatch({
      kind: "sentinelLift",
      atMs: parseTimestamp(lift.atUtc) ?? page.now(),
      durationSec: lift.durationSec,
      source: normaliseSource(lift.source),
      graced: lift.graced === true ? true : undefined,
    });
  }

  function sensorLost(sessionId: string): void {
    const state = clock.get();
    if (isActive(state) && state.id === sessionId && !state.sensorDegraded) dispatch({ kind: "sensorLost", atMs: page.now() });
  }

  /** pause, resume or end from a paired device, under the same lock as the views. */
  function remoteCommand(sessionId: string, command: RemoteCommand): void {
    const state = clock.get();
    if (!isActive(state) || state.id !== sessionId) return;
    if (command !== "resume" && isLocked(state)) return;
    if (command === "pause" && state.lifecycle === "running") dispatch({ kind: "pause", atMs: page.now() });
    if (command === "resume" && state.lifecycle === "paused") dispatch({ kind: "resume", atMs: page.now() });
    if (command === "end") dispatch({ kind: "end", atMs: page.now() });
  }

  const companion = createCompanionHook(companionEnvironment, {
    snapshot: ownedSnapshot,
    liftArrived,
    sensorLost,
    commandArrived: remoteCommand,
    publish: publishLink,
  });

  function configureCompanion(): void {
    const { storage, deviceId: id, prefs } = snapshot.get();
    companion.configure({ store: storage, deviceId: id, idleMinutes: idleMinutesOf(prefs.idleMinutes) });
  }

  function stopSensing(): void {
    if (sensingTimer !== null) clearInterval(sensingTimer);
    sensingTimer = null;
  }

  function restartSensing(): void {
    stopSensing();
    if (disposed || !snapshot.get().ready || !isActive(clock.get())) return;
    sense();
    sensingTimer = setInterval(sense, SENSING_INTERVAL_MS);
  }

  function sense(): void {
    const reading = <T>(call: () => Promise<T>, fallback: T): Promise<T> => {
      try {
        return call().catch(() => fallback);
      } catch {
        return Promise.resolve(fallback);
      }
    };
    Promise.all([reading(() => native.desktop.activeWindow(), null), reading(() => native.desktop.idleSeconds(), 0)]).then(
      ([window, idleSec]) => {
        if (disposed || !isActive(clock.get())) return;
        const seen = window && typeof window.app === "string" ? { app: window.app, title: window.title ?? null } : null;
        dispatch({ kind: "tick", atMs: page.now(), idleSec: typeof idleSec === "number" ? idleSec : 0, window: seen });
        keepActiveSession(clock.get());
      },
    );
  }

  function saveRecord(record: SessionRecord): void {
    savedIds.add(record.id);
    const { history } = snapshot.get();
    if (!history.some((known) => known.id === record.id)) publish({ history: [...history, record] });
    const target = store?.sessions;
    if (!target) return;
    const saving = target.save(record).catch(() => {
      savedIds.delete(record.id);
    });
    pendingSaves.add(saving);
    saving.finally(() => pendingSaves.delete(saving));
  }

  function writeCurrentPrefs(): void {
    const target = store?.storage;
    if (target) writePrefs(target, snapshot.get().prefs).catch(ignore);
  }

  function applyAppearance(): void {
    const { prefs } = snapshot.get();
    const scheme: Scheme = prefs.scheme === "system" ? page.systemScheme() : prefs.scheme;
    if (scheme !== snapshot.get().scheme) publish({ scheme });
    page.applyAppearance(scheme, prefs.motion);
  }

  function setPrefs(prefs: DesktopPrefs): void {
    const before = snapshot.get().prefs;
    publish({ prefs });
    rebuildSettings();
    applyAppearance();
    sendInterstitial();
    if (before.strictMode !== prefs.strictMode) evaluateBlockPolicy();
    configureCompanion();
  }

  function setRules(rules: readonly Rule[]): void {
    publish({ rules });
    rebuildSettings();
    sendInterstitial();
    evaluateBlockPolicy();
    evaluateRemotePolicy();
  }

  function startSession(plannedMin: number, environment: Environment, intention: string | null): void {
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

  function handleCommand(command: string): void {
    if (!snapshot.get().ready) return;
    const state = clock.get();
    switch (command) {
      case "start": {
        const { prefs } = snapshot.get();
        startSession(prefs.lastPlannedMin, prefs.lastEnvironment, null);
        return;
      }
      case "pause":
        if (!isLocked(state)) dispatch({ kind: "pause", atMs: page.now() });
        return;
      case "end":
        if (!isLocked(state)) dispatch({ kind: "end", atMs: page.now() });
        return;
      case "resume":
        dispatch({ kind: "resume", atMs: page.now() });
        return;
    }
  }

  async function loadPermissions(): Promise<PermissionStatus> {
    try {
      const answer = await native.desktop.permissionStatus();
      return answer && typeof answer.platform === "string" ? answer : UNKNOWN_PERMISSIONS;
    } catch {
      return UNKNOWN_PERMISSIONS;
    }
  }

  function finishBoot(): void {
    if (snapshot.get().ready || disposed) return;
    publish({ ready: true });
    configureCompanion();
    restartSensing();
    evaluateBlockPolicy();
    remotePolicyInputsChanged();
  }

  async function boot(): Promise<void> {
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
      const [prefs, rules, history, permissions, activeText] = await Promise.all([
        readPrefs(opened.storage),
        opened.rules.all(),
        opened.sessions.recent(HISTORY_AT_BOOT),
        loadPermissions(),
        opened.storage.getItem(ACTIVE_SESSION_KEY),
      ]);
      let seededRules = rules;
      let seededPrefs = prefs;
      if (!prefs.starterRulesSeeded) {
        try {
          if (await seedStarterRules(opened.rules, false)) seededRules = await opened.rules.all();
          seededPrefs = { ...prefs, starterRulesSeeded: true };
          await writePrefs(opened.storage, seededPrefs);
        } catch {
          // Seeding is a convenience; the rules stay as they are.
        }
      }
      if (disposed) return;
      publish({
        history: [...history, ...snapshot.get().history],
        permissions,
        durable: opened.sessions.durable,
        storageError: opened.failure,
      });
      setPrefs(seededPrefs);
      setRules(seededRules);
      takeUpStoredSession(activeText, new Set(history.map((record) => record.id)));
    } catch (error) {
      publish({ durable: false, storageError: messageOf(error) });
    } finally {
      restoreSettled = true;
      clearTimeout(timer);
      finishBoot();
    }
  }

  sendTrayTitle(INITIAL_SESSION_STATE);
  settle(() => native.desktop.setSleepInhibited(false));
  applyAppearance();
  unlisteners.push(page.onSystemSchemeChange(applyAppearance));
  const listen = (subscribe: Promise<() => void>) => {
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
      if (!isLocked(clock.get())) dispatch({ kind: "pause", atMs: page.now() });
    },
    resume() {
      dispatch({ kind: "resume", atMs: page.now() });
    },
    end() {
      if (!isLocked(clock.get())) dispatch({ kind: "end", atMs: page.now() });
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
      if (!store) return;
      const added = await store.rules.add(environment, kind, pattern);
      if (added) setRules(await store.rules.all());
    },
    async removeRule(id) {
      if (!store) return;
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
      if (store) await store.sessions.deleteAll();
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
    setFocusPageShown(shown) {
      focusPageShown = shown;
    },
    dispose() {
      disposed = true;
      companion.dispose();
      stopSensing();
      for (const unlisten of unlisteners.splice(0)) unlisten();
    },
  };
}
