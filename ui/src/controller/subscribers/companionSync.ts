import { createCompanionHook, type CompanionEnvironment, type LinkState } from "../../companion/companionHook";
import type { ArrivedLift, OwnedSessionSnapshot, RemoteCommand } from "../../companion/liveChannelClient";
import { normaliseSource } from "../../session/lifts";
import { idleMinutesOf } from "../../session/prefs";
import { remainingSeconds } from "../../session/sessionClock";
import { isActive, type SessionAction, type SessionState } from "../../session/sessionState";
import { parseTimestamp } from "../../session/timestamps";
import type { ControllerSnapshot, Publish } from "../controllerSnapshot";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";
import { watch } from "../watch";
import type { LockMemory } from "./lockMemory";

export interface CompanionSync {
  sendCommand(sessionId: string, command: RemoteCommand): boolean;
  setSensingEnabled(enabled: boolean): void;
  dispose(): void;
}

/**
 * The companion link in step with the controller: configured from the store, the device id and the idle
 * minutes, told of the session that runs here, and its lifts, sensor losses and commands dispatched.
 */
export function syncCompanion(
  environment: CompanionEnvironment,
  page: PageSide,
  snapshot: Observable<ControllerSnapshot>,
  publish: Publish,
  clock: Observable<SessionState>,
  lock: LockMemory,
  dispatch: (action: SessionAction) => void,
): CompanionSync {
  /** The session that runs here, as the companion announces it. */
  function ownedSnapshot(): OwnedSessionSnapshot | null {
    const state = clock.get();
    if (!isActive(state)) return null;
    const paused = state.lifecycle === "paused";
    const remainingSec = remainingSeconds(state, paused ? state.pauseStartedAt : page.now()) ?? 0;
    return {
      sessionId: state.id,
      plannedSec: state.plannedSec,
      state: paused ? "paused" : "running",
      remainingSec,
      elapsedSec: state.plannedSec - remainingSec,
      locked: lock.isLocked(state),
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
  function commandArrived(sessionId: string, command: RemoteCommand): void {
    const state = clock.get();
    if (!isActive(state) || state.id !== sessionId) return;
    if (command !== "resume" && lock.isLocked(state)) return;
    if (command === "pause" && state.lifecycle === "running") dispatch({ kind: "pause", atMs: page.now() });
    if (command === "resume" && state.lifecycle === "paused") dispatch({ kind: "resume", atMs: page.now() });
    if (command === "end") dispatch({ kind: "end", atMs: page.now() });
  }

  function publishLink(sentinel: LinkState): void {
    const remoteSession = sentinel.views.find((view) => view.role === "companion" && !view.stale) ?? null;
    publish({ sentinel, remoteSession });
  }

  const companion = createCompanionHook(environment, {
    snapshot: ownedSnapshot,
    liftArrived,
    sensorLost,
    commandArrived,
    publish: publishLink,
  });

  const unwatch = watch(snapshot, (previous, current) => {
    if (previous.state !== current.state) {
      const { state } = current;
      companion.ownedSession(
        isActive(state)
          ? { id: state.id, plannedSec: state.plannedSec, state: state.lifecycle === "paused" ? "paused" : "running" }
          : { id: null, plannedSec: 0, state: "running" },
      );
    }
    if (previous.prefs !== current.prefs || previous.ready !== current.ready) {
      const { storage, deviceId, prefs } = snapshot.get();
      companion.configure({ store: storage, deviceId, idleMinutes: idleMinutesOf(prefs.idleMinutes) });
    }
  });

  return {
    sendCommand: (sessionId, command) => companion.sendCommand(sessionId, command),
    setSensingEnabled: (enabled) => companion.setEnabled(enabled),
    dispose() {
      unwatch();
      companion.dispose();
    },
  };
}
