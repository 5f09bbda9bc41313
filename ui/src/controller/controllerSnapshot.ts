import type { PermissionStatus } from "../bridge";
import { DEFAULT_LINK_STATE, type LinkState } from "../companion/companionHook";
import type { LiveSessionView } from "../companion/liveSession";
import type { Rule } from "../rules/rule";
import { DEFAULT_PREFS, type DesktopPrefs } from "../session/prefs";
import { INITIAL_SESSION_STATE, type SessionState } from "../session/sessionState";
import type { SessionRecord } from "../session/sessionRecord";
import type { KeyValueStore } from "../session/store/repositories";
import type { BlockHit } from "../session/blockHits";
import type { Scheme } from "../views/appearance";
import { NO_BLOCK_CHECK, type BlockCheckState } from "./blockCheck";
import { UNKNOWN_PERMISSIONS } from "./detectionLevel";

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
  /** What blocking caught in the session shown: block screens and closed apps or tabs. */
  blockHits: readonly BlockHit[];
  /** The block self-test over the installed browsers. */
  blockCheck: BlockCheckState;
}

export function initialSnapshot(scheme: Scheme): ControllerSnapshot {
  return {
    ready: false,
    state: INITIAL_SESSION_STATE,
    prefs: { ...DEFAULT_PREFS, allowOnlyModes: [] },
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
    scheme,
    blockHits: [],
    blockCheck: NO_BLOCK_CHECK,
  };
}

/** Merges changes into the snapshot and tells its subscribers. */
export type Publish = (changes: Partial<ControllerSnapshot>) => void;

/** The session's lifecycle or id differs: a session started, paused, resumed, ended or was put away. */
export function sessionMoved(previous: SessionState, current: SessionState): boolean {
  return previous.lifecycle !== current.lifecycle || previous.id !== current.id;
}
