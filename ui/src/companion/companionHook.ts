import { idleMinutesOf } from "../session/prefs";
import type { KeyValueStore } from "../session/store/repositories";
import { createCompanionLink, type CompanionLink, type OpenSocket } from "./companionLink";
import type { ArrivedLift, OwnedSessionSnapshot, RemoteCommand } from "./liveChannelClient";
import type { LiveSessionView, LiveState } from "./liveSession";
import { DEFAULT_SYNC_SETTINGS, isSynced, pointsAtThisComputer, readSyncSettings, writeSyncSettings } from "./syncSettings";

export const LINK_LOOP_MS = 2000;
export const RECONNECT_AFTER_MS = 1000;

/** What the companion link publishes to the controller and the views. */
export interface LinkState {
  connected: boolean;
  sensing: boolean;
  /** The user's choice to sense for sessions that paired devices run. */
  enabled: boolean;
  /** The settings are synced and a link runs. */
  available: boolean;
  views: LiveSessionView[];
  graceLifts: number;
  /** The last error code from the live channel. */
  conflict: string | null;
}

export const DEFAULT_LINK_STATE: LinkState = {
  connected: false,
  sensing: false,
  enabled: false,
  available: false,
  views: [],
  graceLifts: 0,
  conflict: null,
};

/** The session that runs here, as far as the live channel cares. */
export interface OwnedSessionSummary {
  id: string | null;
  plannedSec: number;
  state: LiveState;
}

/** Where the companion meets the world: clock, timers, sockets, idle sensing and the settings event. */
export interface CompanionEnvironment {
  now(): number;
  every(ms: number, action: () => void): () => void;
  openSocket: OpenSocket;
  idleSeconds(): Promise<number>;
  onSettingsChanged(listener: () => void): () => void;
  /**
   * Confirms this computer's own registration with its LAN server, so the server knows which device is
   * this computer's app also when it was paired before the server kept that; absent outside the shell.
   */
  confirmThisComputer?(store: KeyValueStore, baseUrl: string, deviceId: string): Promise<void>;
}

export interface CompanionHookCallbacks {
  snapshot(): OwnedSessionSnapshot | null;
  liftArrived(lift: ArrivedLift): void;
  sensorLost(sessionId: string): void;
  commandArrived(sessionId: string, command: RemoteCommand, fromDeviceId: string): void;
  publish(state: LinkState): void;
}

export interface CompanionInputs {
  store: KeyValueStore | null;
  deviceId: string | null;
  idleMinutes: number;
}

export interface CompanionHook {
  /** Restarts the link when one of the inputs changed. */
  configure(inputs: CompanionInputs): void;
  ownedSession(summary: OwnedSessionSummary): void;
  setEnabled(enabled: boolean): void;
  sendCommand(sessionId: string, command: RemoteCommand): boolean;
  dispose(): void;
}

function idleThresholdSec(idleMinutes: number): number {
  return idleMinutesOf(idleMinutes) * 60;
}

export function createCompanionHook(environment: CompanionEnvironment, callbacks: CompanionHookCallbacks): CompanionHook {
  let inputs: CompanionInputs = { store: null, deviceId: null, idleMinutes: 5 };
  let link: CompanionLink | null = null;
  let connection: { baseUrl: string; token: string } | null = null;
  let state: LinkState = DEFAULT_LINK_STATE;
  let generation = 0;
  let lastAttemptAt = Number.NEGATIVE_INFINITY;
  let owned: OwnedSessionSummary = { id: null, plannedSec: 0, state: "running" };
  let announcedId: string | null = null;
  let disposed = false;

  function publish(changes: Partial<LinkState>): void {
    state = { ...state, ...changes };
    callbacks.publish(state);
  }

  function republish(): void {
    if (!link) return;
    publish({ views: link.views(), connected: link.connected, sensing: link.sensing });
  }

  function stopLink(): void {
    link?.disconnect();
    link = null;
    connection = null;
  }

  function connect(): void {
    if (!link || !connection) return;
    lastAttemptAt = environment.now();
    link.connect(connection.baseUrl, connection.token);
  }

  async function restart(): Promise<void> {
    const mine = ++generation;
    stopLink();
    announcedId = null;
    const { store, deviceId } = inputs;
    const settings = store ? await readSyncSettings(store) : DEFAULT_SYNC_SETTINGS;
    if (mine !== generation || disposed) return;
    if (!store || !deviceId || !isSynced(settings)) {
      state = { ...DEFAULT_LINK_STATE, enabled: settings.senseForPairedDevices, graceLifts: settings.graceLifts };
      callbacks.publish(state);
      return;
    }
    if (pointsAtThisComputer(settings)) void environment.confirmThisComputer?.(store, settings.baseUrl, deviceId);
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

  function scheduleRestart(): void {
    void restart();
  }

  /** Ends the announcement in force and announces the session that runs here now, if any. */
  function announce(): void {
    if (announcedId !== null && link) link.endOwnedSession(announcedId);
    announcedId = null;
    if (!link || owned.id === null) return;
    publish({ conflict: null });
    announcedId = owned.id;
    link.startOwnedSession(owned.id, owned.plannedSec, callbacks.snapshot());
  }

  async function loop(): Promise<void> {
    if (!link) return;
    link.checkLink();
    if (!link.connected && environment.now() - lastAttemptAt > RECONNECT_AFTER_MS) connect();
    let idleSec = 0;
    try {
      const read = await environment.idleSeconds();
      idleSec = typeof read === "number" && Number.isFinite(read) ? read : 0;
    } catch {
      idleSec = 0;
    }
    if (!link) return;
    link.sample(idleSec);
    if (owned.id !== null) {
      const view = link.views().find((candidate) => candidate.session.sessionId === owned.id);
      if (view?.sensorDegraded) callbacks.sensorLost(owned.id);
    }
  }

  const stopLoop = environment.every(LINK_LOOP_MS, () => void loop());
  const stopListening = environment.onSettingsChanged(scheduleRestart);

  return {
    configure(next) {
      if (next.store === inputs.store && next.deviceId === inputs.deviceId && next.idleMinutes === inputs.idleMinutes) return;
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
      if (store) void writeSyncSettings(store, { senseForPairedDevices: enabled });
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
