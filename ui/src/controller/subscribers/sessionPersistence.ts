import { ACTIVE_SESSION_KEY, keptSession, parseActiveSession, restoredSession } from "../../session/activeSession";
import type { SessionFindings } from "../../session/sessionFindings";
import type { SessionRecord } from "../../session/sessionRecord";
import { isActive, type SessionSettings, type SessionState } from "../../session/sessionState";
import type { LocalStore } from "../../session/store/localStore";
import type { ControllerSnapshot, Publish } from "../controllerSnapshot";
import { ignore } from "../nativeCalls";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";
import { watch } from "../watch";
import type { LockMemory } from "./lockMemory";

/** The active session is written at every change that matters and at least this often while it runs. */
export const ACTIVE_SAVE_INTERVAL_MS = 30_000;

export interface SessionPersistence {
  /** The store that boot opened; nothing is written before it is known. */
  useStore(store: LocalStore): void;
  /**
   * At boot: a session that was active when the app last ran, as it comes back with its planned end or,
   * when it cannot go on, as ended at the last moment it was known to run; null when there is none to
   * take up. Once recorded, a kept session is only forgotten.
   */
  takeUp(text: string | null, recordedIds: ReadonlySet<string>, settings: SessionSettings): SessionState | null;
  /** Boot is over: from now on the active session is kept. */
  restoreSettled(): void;
  saveFindings(sessionId: string, findings: SessionFindings): void;
  /** Waits until every save started so far has finished. */
  flush(): Promise<void>;
  /** After the stored sessions were deleted: a record seen again is saved again. */
  forgetSaved(): void;
  dispose(): void;
}

/**
 * Saves each ended session once, and keeps the active session in the store so that a restart takes it
 * up again: at once when something other than time changed, else at most every ACTIVE_SAVE_INTERVAL_MS;
 * removed once no session is active.
 */
export function createSessionPersistence(
  page: PageSide,
  snapshot: Observable<ControllerSnapshot>,
  publish: Publish,
  clock: Observable<SessionState>,
  lock: LockMemory,
): SessionPersistence {
  let store: LocalStore | null = null;
  const savedIds = new Set<string>();
  const pendingSaves = new Set<Promise<void>>();
  let restoreDone = false;
  /** The stored copy: whether one is kept, its content apart from time, and when it was written. */
  let activeKept = false;
  let keptShape: string | null = null;
  let keptAtMs = 0;

  function track(saving: Promise<void>): void {
    pendingSaves.add(saving);
    saving.finally(() => pendingSaves.delete(saving));
  }

  function saveRecord(record: SessionRecord): void {
    savedIds.add(record.id);
    const { history } = snapshot.get();
    if (!history.some((known) => known.id === record.id)) publish({ history: [...history, record] });
    const target = store?.sessions;
    if (!target) return;
    track(
      target.save(record).catch(() => {
        savedIds.delete(record.id);
      }),
    );
  }

  /** Writes the stored copy when due; removing it is left to published states, after the record is saved. */
  function keep(state: SessionState, mayRemove: boolean): void {
    const target = store?.storage;
    if (!target || !restoreDone) return;
    const now = page.now();
    const kept = keptSession(state, lock.isLocked(state));
    if (kept === null) {
      if (!activeKept || !mayRemove) return;
      activeKept = false;
      keptShape = null;
      target.removeItem(ACTIVE_SESSION_KEY).catch(ignore);
      return;
    }
    if (kept.shape === keptShape && now - keptAtMs < ACTIVE_SAVE_INTERVAL_MS) return;
    activeKept = true;
    keptShape = kept.shape;
    keptAtMs = now;
    target.setItem(ACTIVE_SESSION_KEY, JSON.stringify(kept.copy(now))).catch(ignore);
  }

  const unwatchSnapshot = watch(snapshot, (previous, current) => {
    const { state } = current;
    if (previous.state === state) return;
    if (state.record && !savedIds.has(state.record.id)) saveRecord(state.record);
    keep(state, true);
  });
  const unwatchClock = watch(clock, (_previous, state) => keep(state, false));

  return {
    useStore(opened) {
      store = opened;
    },
    takeUp(text, recordedIds, settings) {
      restoreDone = true;
      const stored = parseActiveSession(text);
      if (stored === null || recordedIds.has(stored.id) || isActive(clock.get())) {
        if (text !== null) store?.storage.removeItem(ACTIVE_SESSION_KEY).catch(ignore);
        return null;
      }
      lock.adopt(stored.id, stored.locked);
      activeKept = true;
      return restoredSession(stored, page.now(), settings);
    },
    restoreSettled() {
      restoreDone = true;
    },
    saveFindings(sessionId, findings) {
      const target = store?.findings;
      if (!target || (findings.hits.length === 0 && findings.recoveries.length === 0)) return;
      track(target.save(sessionId, findings).catch(ignore));
    },
    async flush() {
      await Promise.allSettled([...pendingSaves]);
    },
    forgetSaved() {
      savedIds.clear();
    },
    dispose() {
      unwatchSnapshot();
      unwatchClock();
    },
  };
}
