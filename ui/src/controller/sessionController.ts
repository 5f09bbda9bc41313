import type { PermissionStatus } from "../bridge";
import type { CompanionEnvironment } from "../companion/companionHook";
import { browserCompanionEnvironment } from "../companion/companionEnvironment";
import type { RemoteCommand } from "../companion/liveChannelClient";
import { withSessionsOfThisRun, type SessionRange } from "../history/sessionRange";
import type { Environment } from "../rules/environments";
import type { RuleKind } from "../rules/rule";
import { seedStarterRules } from "../rules/starterRules";
import { ACTIVE_SESSION_KEY } from "../session/activeSession";
import { deviceIdFrom } from "../session/deviceId";
import { readPrefs, writePrefs, type DesktopPrefs } from "../session/prefs";
import { randomId } from "../session/randomId";
import { findingsOf, NO_FINDINGS, type SessionFindings } from "../session/sessionFindings";
import { transition } from "../session/sessionMachine";
import type { SessionRecord } from "../session/sessionRecord";
import { INITIAL_SESSION_STATE, type SessionAction, type SessionState } from "../session/sessionState";
import type { LocalStore } from "../session/store/localStore";
import { initialSnapshot, type ControllerSnapshot } from "./controllerSnapshot";
import { detectionLevel, UNKNOWN_PERMISSIONS } from "./detectionLevel";
import { ignore, listening, settle } from "./nativeCalls";
import type { NativeSide } from "./nativeSide";
import { holder, type Observable } from "./observable";
import type { PageSide } from "./pageSide";
import { sessionSettingsOf, settingsInputsChanged } from "./sessionSettings";
import { syncAppearance } from "./subscribers/appearanceSync";
import { createBlockSelfTest } from "./subscribers/blockSelfTest";
import { syncBlockPolicy } from "./subscribers/blockPolicySync";
import { syncCompanion } from "./subscribers/companionSync";
import { createFindingsTracker } from "./subscribers/findingsTracker";
import { syncInterstitial } from "./subscribers/interstitialSync";
import { createLockMemory } from "./subscribers/lockMemory";
import { runSensingLoop } from "./subscribers/sensingLoop";
import { createSessionEndNotices } from "./subscribers/sessionEndNotices";
import { createSessionPersistence } from "./subscribers/sessionPersistence";
import { syncSleepInhibition } from "./subscribers/sleepInhibition";
import { syncTitles } from "./subscribers/titleSync";
import { watch } from "./watch";
import { messageOf } from "../messageOf";

export const BOOT_TIMEOUT_MS = 8000;
export const HISTORY_AT_BOOT = 200;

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
  /** The block hits and interruption recoveries of the sessions `ids`, stored or ended in this run. */
  sessionFindings(ids: readonly string[]): Promise<SessionFindings>;
  /** The sessions that started in `range`, stored or ended in this run, newest first; rejects when the store fails. */
  sessionsStartedIn(range: SessionRange): Promise<SessionRecord[]>;
  /** Asks the device that runs `sessionId` to act; false when the link could not send it. */
  sendRemoteCommand(sessionId: string, command: RemoteCommand): boolean;
  /** Whether this computer senses for sessions that paired devices run. */
  setSensingEnabled(enabled: boolean): void;
  /** Whether the Focus page is the page shown; a session that ends while it is not is announced on the desktop. */
  setFocusPageShown(shown: boolean): void;
  /** Runs the block self-test unless one runs already; it also runs when a session starts with sites to block. */
  checkBlocks(): void;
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

async function loadPermissions(native: NativeSide): Promise<PermissionStatus> {
  try {
    const answer = await native.desktop.permissionStatus();
    return answer && typeof answer.platform === "string" ? answer : UNKNOWN_PERMISSIONS;
  } catch {
    return UNKNOWN_PERMISSIONS;
  }
}

/**
 * Where the session state machine meets the world. The controller owns the snapshot, the clock and
 * the dispatch of actions; each effect is a subscriber over them, given the native and page sides.
 */
export function createSessionController(
  native: NativeSide,
  openStore: () => Promise<LocalStore>,
  page: PageSide,
  companionEnvironment: CompanionEnvironment = browserCompanionEnvironment(() => native.desktop.idleSeconds()),
): SessionController {
  const snapshot = holder<ControllerSnapshot>(initialSnapshot(page.systemScheme()));
  const clock = holder<SessionState>(INITIAL_SESSION_STATE);
  const publish = (changes: Partial<ControllerSnapshot>) => snapshot.set({ ...snapshot.get(), ...changes });
  let store: LocalStore | null = null;
  let disposed = false;

  let settings = sessionSettingsOf(snapshot.get());
  const stopSettings = watch(snapshot, (previous, current) => {
    if (settingsInputsChanged(previous, current)) settings = sessionSettingsOf(current);
  });

  const lock = createLockMemory(page, () => snapshot.get().prefs.strictMode);
  const persistence = createSessionPersistence(page, snapshot, publish, clock, lock);
  const tracker = createFindingsTracker(native, page, snapshot, publish, clock, () => settings, persistence.saveFindings);
  const selfTest = createBlockSelfTest(native, snapshot, publish);
  const stopTitles = syncTitles(native, page, clock);
  const stopAppearance = syncAppearance(page, snapshot, publish);
  const stopSleep = syncSleepInhibition(native, snapshot);
  const stopSensing = runSensingLoop(native, page, snapshot, clock, dispatch);
  const stopBlockPolicy = syncBlockPolicy(native, page, snapshot, lock, selfTest);
  const companion = syncCompanion(companionEnvironment, page, snapshot, publish, clock, lock, dispatch);
  const stopInterstitial = syncInterstitial(native, snapshot);
  const notices = createSessionEndNotices(native, page, snapshot);

  function dispatch(action: SessionAction): void {
    const before = clock.get();
    const after = transition(before, action, settings);
    if (after === before) return;
    clock.set(after);
    tracker.follow(before, action, after);
    if (differsOnlyInTime(snapshot.get().state, after)) return;
    show(after);
  }

  function show(state: SessionState): void {
    publish({ state, locked: lock.isLocked(state) });
  }

  /** Puts a state in place without a transition: the summary put away, or a session taken up at boot. */
  function replaceState(state: SessionState): void {
    clock.set(state);
    show(state);
  }

  function writeCurrentPrefs(): void {
    const target = store?.storage;
    if (target) writePrefs(target, snapshot.get().prefs).catch(ignore);
  }

  function startSession(plannedMin: number, environment: Environment, intention: string | null): void {
    if (snapshot.get().remoteSession) {
      settle(() => native.bringWindowForward());
      return;
    }
    const enforcement = detectionLevel(snapshot.get().permissions) === "none" ? "trusted" : "observed";
    const plannedSec = Math.max(60, Math.floor(plannedMin * 60 + 0.5));
    dispatch({ kind: "start", atMs: page.now(), id: randomId(), plannedSec, environment, intention, enforcement });
    publish({ prefs: { ...snapshot.get().prefs, lastPlannedMin: plannedMin, lastEnvironment: environment } });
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
        if (!lock.isLocked(state)) dispatch({ kind: "pause", atMs: page.now() });
        return;
      case "end":
        if (!lock.isLocked(state)) dispatch({ kind: "end", atMs: page.now() });
        return;
      case "resume":
        dispatch({ kind: "resume", atMs: page.now() });
        return;
    }
  }

  function finishBoot(): void {
    if (snapshot.get().ready || disposed) return;
    publish({ ready: true });
  }

  async function boot(): Promise<void> {
    const timer = setTimeout(() => {
      publish({ durable: false, storageError: bootTimeoutMessage(BOOT_TIMEOUT_MS) });
      finishBoot();
    }, BOOT_TIMEOUT_MS);
    try {
      const opened = await openStore();
      store = opened;
      persistence.useStore(opened);
      publish({ storageError: opened.failure });
      const deviceId = await deviceIdFrom(opened.storage);
      publish({ storage: opened.storage, deviceId });
      const [prefs, rules, history, permissions, activeText] = await Promise.all([
        readPrefs(opened.storage),
        opened.rules.all(),
        opened.sessions.recent(HISTORY_AT_BOOT),
        loadPermissions(native),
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
      publish({ prefs: seededPrefs });
      publish({ rules: seededRules });
      const restored = persistence.takeUp(activeText, new Set(history.map((record) => record.id)), settings);
      if (restored) replaceState(restored);
    } catch (error) {
      publish({ durable: false, storageError: messageOf(error) });
    } finally {
      persistence.restoreSettled();
      clearTimeout(timer);
      finishBoot();
    }
  }

  const listeners = listening();
  listeners.listen(native.onCommand(handleCommand));
  listeners.listen(native.onInterstitialAnswer(() => dispatch({ kind: "backOff", atMs: page.now() })));
  void boot();

  return {
    snapshot,
    clock,
    start(plannedMin, environment, intention) {
      startSession(plannedMin, environment, intention);
    },
    pause() {
      if (!lock.isLocked(clock.get())) dispatch({ kind: "pause", atMs: page.now() });
    },
    resume() {
      dispatch({ kind: "resume", atMs: page.now() });
    },
    end() {
      if (!lock.isLocked(clock.get())) dispatch({ kind: "end", atMs: page.now() });
    },
    answerIdle(countAsFocus) {
      dispatch({ kind: "answerIdle", atMs: page.now(), countAsFocus });
    },
    dismissSummary() {
      replaceState(INITIAL_SESSION_STATE);
    },
    updatePrefs(changes) {
      publish({ prefs: { ...snapshot.get().prefs, ...changes } });
      writeCurrentPrefs();
    },
    async addRule(environment, kind, pattern) {
      if (!store) return;
      const added = await store.rules.add(environment, kind, pattern);
      if (added) publish({ rules: await store.rules.all() });
    },
    async removeRule(id) {
      if (!store) return;
      await store.rules.remove(id);
      publish({ rules: await store.rules.all() });
    },
    async refreshPermissions() {
      publish({ permissions: await loadPermissions(native) });
    },
    flushSaves: persistence.flush,
    async deleteAllData() {
      if (store) await Promise.all([store.sessions.deleteAll(), store.findings.deleteAll()]);
      persistence.forgetSaved();
      tracker.forgetThisRun();
      publish({ history: [] });
    },
    async sessionFindings(ids) {
      const stored = store ? await store.findings.forSessions(ids) : NO_FINDINGS;
      return findingsOf(ids, ...tracker.ofThisRun(), stored);
    },
    async sessionsStartedIn(range) {
      const stored = store ? await store.sessions.startedBetween(range.fromUtc, range.toUtc) : [];
      return withSessionsOfThisRun(stored, snapshot.get().history, range);
    },
    sendRemoteCommand: companion.sendCommand,
    setSensingEnabled: companion.setSensingEnabled,
    setFocusPageShown: notices.setFocusPageShown,
    checkBlocks: selfTest.run,
    dispose() {
      disposed = true;
      companion.dispose();
      stopSensing();
      listeners.close();
      tracker.dispose();
      selfTest.dispose();
      for (const stop of [stopSettings, stopTitles, stopAppearance, stopSleep, stopBlockPolicy, stopInterstitial]) stop();
      notices.dispose();
      persistence.dispose();
    },
  };
}
