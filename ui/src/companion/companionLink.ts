import type { KeyValueStore } from "../session/store/repositories";
import { idleWatch, resetIdleWatch, sampleIdle, type IdleWatch } from "./idleWatch";
import {
  createLiveChannelClient,
  type ArrivedLift,
  type LiveChannelClient,
  type OwnedSessionSnapshot,
  type RemoteCommand,
} from "./liveChannelClient";
import type { LiveSessionView, LiveState } from "./liveSession";
import { createSentinelDriver, type SentinelDriver } from "./sentinelDriver";

export const SILENT_SOCKET_MS = 15_000;

/** The part of a WebSocket the link uses; a browser WebSocket fits. */
export interface LinkSocket {
  send(text: string): void;
  close(code?: number, reason?: string): void;
  onopen: ((event: Event) => unknown) | null;
  onmessage: ((event: MessageEvent) => unknown) | null;
  onclose: ((event: CloseEvent) => unknown) | null;
  onerror: ((event: Event) => unknown) | null;
}

export type OpenSocket = (url: string) => LinkSocket;

export interface CompanionLinkOptions {
  deviceId: string;
  store: KeyValueStore;
  idleThresholdSec: number;
  openSocket: OpenSocket;
  now(): number;
  snapshot(): OwnedSessionSnapshot | null;
  commandArrived(sessionId: string, command: RemoteCommand, fromDeviceId: string): void;
  liftArrived(lift: ArrivedLift): void;
  error(code: string, detail: string | null): void;
  changed(): void;
}

export interface CompanionLink {
  readonly connected: boolean;
  readonly sensing: boolean;
  readonly client: LiveChannelClient;
  readonly driver: SentinelDriver;
  connect(baseUrl: string, token: string): void;
  /** Drops a socket that has been silent for too long. */
  checkLink(): void;
  disconnect(): void;
  setSensing(enabled: boolean): void;
  sample(idleSec: number): void;
  startOwnedSession(sessionId: string, plannedSec: number, snapshot: OwnedSessionSnapshot | null): void;
  setOwnedState(state: LiveState, remainingSec: number | null): void;
  endOwnedSession(sessionId: string): void;
  views(): LiveSessionView[];
}

/** The live socket's address: the server's base URL with a ws scheme, and the token as a query parameter. */
export function liveSocketUrl(baseUrl: string, token: string): string {
  return `${baseUrl.replace(/^http/i, "ws").replace(/\/+$/, "")}/live?token=${encodeURIComponent(token)}`;
}

/** The session that this computer should sense for: the first running one that another device runs. */
export function sensingTarget(views: readonly LiveSessionView[]): string | null {
  return views.find((view) => view.role === "companion" && view.session.state === "running")?.session.sessionId ?? null;
}

export function createCompanionLink(options: CompanionLinkOptions): CompanionLink {
  let socket: LinkSocket | null = null;
  let lastFrameAt = 0;
  let sensingEnabled = false;
  let watch: IdleWatch = idleWatch(options.idleThresholdSec);

  const client = createLiveChannelClient(options.deviceId, {
    send(message) {
      if (!socket) return false;
      try {
        socket.send(JSON.stringify(message));
        return true;
      } catch {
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

  function reconcileSensing(): void {
    const target = sensingEnabled ? sensingTarget(client.views(options.now())) : null;
    if (target === driver.armedSessionId) return;
    if (target === null) driver.disarm(options.now());
    else driver.arm(target, options.now());
    watch = resetIdleWatch(watch);
  }

  function drop(): void {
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
      if (!baseUrl || socket) return;
      let opened: LinkSocket;
      try {
        opened = options.openSocket(liveSocketUrl(baseUrl, token));
      } catch {
        return;
      }
      socket = opened;
      lastFrameAt = options.now();
      opened.onopen = () => {
        if (socket !== opened) return;
        client.setConnected(true);
        options.changed();
      };
      opened.onmessage = (event) => {
        if (socket !== opened) return;
        lastFrameAt = options.now();
        if (typeof event.data === "string") client.receive(event.data, lastFrameAt);
      };
      opened.onclose = () => {
        if (socket !== opened) return;
        drop();
        options.changed();
      };
      opened.onerror = () => {
        if (socket === opened) client.setConnected(false);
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
      if (!open) return;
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
      if (driver.armedSessionId === null) return;
      const sampled = sampleIdle(watch, idleSec, at);
      watch = sampled.watch;
      if (sampled.signal) driver.signal(sampled.signal);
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
