import type { BlockedClosed } from "../../bridge";
import { interstitialPattern } from "../../rules/classification";
import { patternOfClose } from "../../rules/closedPattern";
import { EMPTY_HIT_LOG, finishHits, followTransition, recordClose, type HitLog } from "../../session/blockHits";
import { followPauses, interruptionRecoveries, type TakenPause } from "../../session/interruptionRecovery";
import { addTick, isFocusTick, type FocusRun } from "../../session/recovery";
import type { SessionFindings } from "../../session/sessionFindings";
import { isActive, type SessionAction, type SessionSettings, type SessionState } from "../../session/sessionState";
import type { ControllerSnapshot, Publish } from "../controllerSnapshot";
import { listening } from "../nativeCalls";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";

/** Block hits, focus ticks and pauses of the session that runs here, turned into its findings when it ends. */
export interface FindingsTracker {
  /** Follows one transition of the session. */
  follow(before: SessionState, action: SessionAction, after: SessionState): void;
  /** The findings of the sessions that ended in this run, kept whether or not the store took them. */
  ofThisRun(): SessionFindings[];
  forgetThisRun(): void;
  dispose(): void;
}

export function createFindingsTracker(
  native: NativeSide,
  page: PageSide,
  snapshot: Observable<ControllerSnapshot>,
  publish: Publish,
  clock: Observable<SessionState>,
  settings: () => SessionSettings,
  saveFindings: (sessionId: string, findings: SessionFindings) => void,
): FindingsTracker {
  /** What the session that runs has caught and measured so far; started afresh with every session id. */
  let trackedId: string | null = null;
  let hitLog: HitLog = EMPTY_HIT_LOG;
  let focusRuns: FocusRun[] = [];
  let runOpen = false;
  let takenPauses: readonly TakenPause[] = [];
  const findingsOfThisRun = new Map<string, SessionFindings>();
  const listeners = listening();

  function trackFrom(id: string | null): void {
    trackedId = id;
    hitLog = EMPTY_HIT_LOG;
    focusRuns = [];
    runOpen = false;
    takenPauses = [];
    if (snapshot.get().blockHits.length > 0) publish({ blockHits: [] });
  }

  function setHitLog(log: HitLog): void {
    if (log === hitLog) return;
    hitLog = log;
    publish({ blockHits: log.hits });
  }

  /** Enforcement closed a blocked app or tab: a hit of the session that runs here. */
  function blockedClosed(closed: BlockedClosed): void {
    const state = clock.get();
    if (!isActive(state) || state.id !== trackedId) return;
    if (!closed || typeof closed.name !== "string" || closed.name === "") return;
    const matched = typeof closed.matched === "string" ? closed.matched : closed.name;
    const pattern = patternOfClose(snapshot.get().rules, state.environment, closed.name, matched);
    setHitLog(recordClose(hitLog, { sessionId: state.id, atMs: page.now(), name: closed.name, pattern }));
  }

  listeners.listen(native.onBlockedClosed(blockedClosed));

  return {
    follow(before, action, after) {
      if (after.id !== trackedId && after.lifecycle !== "ended") trackFrom(after.id);
      if (after.id !== trackedId) return;
      const { rules, prefs } = snapshot.get();
      const pattern = after.interstitial
        ? interstitialPattern(rules, after.environment, { app: after.interstitial.app, title: after.interstitial.title })
        : null;
      setHitLog(followTransition(hitLog, before, action, after, { pattern, keepTitles: prefs.storeAppNames }));
      if (action.kind === "tick") {
        const focus = isFocusTick(after, action.window, action.idleSec, settings());
        ({ runs: focusRuns, open: runOpen } = addTick(focusRuns, runOpen, { atMs: after.nowMs, focus }));
      }
      takenPauses = followPauses(takenPauses, before, after);
      if (after.record && !before.record) {
        const findings: SessionFindings = {
          hits: finishHits(hitLog, focusRuns),
          recoveries: interruptionRecoveries(after.id, after.lifts, takenPauses, focusRuns),
        };
        hitLog = { hits: findings.hits, openIndex: null };
        publish({ blockHits: findings.hits });
        findingsOfThisRun.set(after.id, findings);
        saveFindings(after.id, findings);
      }
    },
    ofThisRun() {
      return [...findingsOfThisRun.values()];
    },
    forgetThisRun() {
      findingsOfThisRun.clear();
    },
    dispose() {
      listeners.close();
    },
  };
}
