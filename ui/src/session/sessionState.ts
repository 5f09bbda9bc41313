import type { Environment } from "../rules/environments";
import type { Rule, WindowInfo } from "../rules/rule";
import type { Lift } from "./lifts";
import { EMPTY_TRACE, type MomentumTrace } from "./momentumTrace";
import type { Enforcement, SessionRecord } from "./sessionRecord";

export type Lifecycle = SessionState["lifecycle"];
export type PauseReason = "user" | "idle";

export interface Interstitial {
  app: string;
  title: string | null;
  shownAtMs: number;
}

/** A stretch of an active session during which Calmora was not running, so nothing was measured. */
export interface UnmeasuredSpan {
  fromMs: number;
  toMs: number;
}

/** An inactive stretch that waits for the user to say whether it was work. */
export interface IdleQuestion {
  fromMs: number;
  toMs: number;
}

/** What a state carries whatever its lifecycle. */
interface SessionFields {
  /** Counted in wall-clock time from the start: pauses do not extend it. */
  plannedSec: number;
  environment: Environment;
  intention: string | null;
  enforcement: Enforcement;
  /** Finished pauses plus disowned idle time. */
  pausedSec: number;
  lifts: readonly Lift[];
  /** One sample per running tick; reduced only in the record. */
  momentum: MomentumTrace;
  stretchSec: number;
  interstitial: Interstitial | null;
  focusKey: string | null;
  idleQuestion: IdleQuestion | null;
  sensorDegraded: boolean;
  /** Stretches the app was not running (it was ended and started again mid-session). */
  unmeasured: readonly UnmeasuredSpan[];
  nowMs: number;
}

/** No session yet, or the last one's summary put away. */
export interface IdleState extends SessionFields {
  lifecycle: "idle";
  id: null;
  startedAt: null;
  endedAt: null;
  pauseStartedAt: null;
  pauseReason: null;
  record: null;
}

export interface RunningState extends SessionFields {
  lifecycle: "running";
  id: string;
  startedAt: number;
  endedAt: null;
  pauseStartedAt: null;
  pauseReason: null;
  record: null;
}

export interface PausedState extends SessionFields {
  lifecycle: "paused";
  id: string;
  startedAt: number;
  endedAt: null;
  /** When the pause that is open began. */
  pauseStartedAt: number;
  pauseReason: PauseReason;
  record: null;
}

export interface EndedState extends SessionFields {
  lifecycle: "ended";
  id: string;
  startedAt: number;
  endedAt: number;
  pauseStartedAt: null;
  pauseReason: null;
  /** The stored form, built when the session ended. */
  record: SessionRecord;
}

export type ActiveState = RunningState | PausedState;

/**
 * A focus session, keyed on its lifecycle: what exists only while a session is active or once it ended
 * is typed so on those states alone. Every state carries every field, so unchanged fields keep their
 * identity from one state to the next.
 */
export type SessionState = IdleState | ActiveState | EndedState;

export interface SessionSettings {
  deviceId: string;
  accountId: string | null;
  idleThresholdSec: number;
  /** Passed on to the block screen; the transitions do not use it. */
  interstitialDelaySec: number;
  rules: readonly Rule[];
  allowOnlyModes: readonly Environment[];
  selfAppName: string;
  graceLifts: number;
}

export type SessionAction =
  | {
      kind: "start";
      atMs: number;
      id: string;
      plannedSec: number;
      environment: Environment;
      intention: string | null;
      enforcement: Enforcement;
    }
  | { kind: "tick"; atMs: number; idleSec: number; window: WindowInfo | null }
  | { kind: "pause"; atMs: number }
  | { kind: "resume"; atMs: number }
  | { kind: "sentinelLift"; atMs: number; durationSec: number; source: string; graced?: boolean }
  | { kind: "sensorLost"; atMs: number }
  | { kind: "backOff"; atMs: number }
  | { kind: "answerIdle"; atMs: number; countAsFocus: boolean }
  | { kind: "end"; atMs: number };

export const INITIAL_SESSION_STATE: IdleState = {
  lifecycle: "idle",
  id: null,
  startedAt: null,
  endedAt: null,
  plannedSec: 0,
  environment: "deep",
  intention: null,
  enforcement: "trusted",
  pausedSec: 0,
  pauseStartedAt: null,
  pauseReason: null,
  lifts: [],
  momentum: EMPTY_TRACE,
  stretchSec: 0,
  interstitial: null,
  focusKey: null,
  idleQuestion: null,
  sensorDegraded: false,
  unmeasured: [],
  nowMs: 0,
  record: null,
};

export const DEFAULT_SESSION_SETTINGS: SessionSettings = {
  deviceId: "unknown-device",
  accountId: null,
  idleThresholdSec: 300,
  interstitialDelaySec: 5,
  rules: [],
  allowOnlyModes: [],
  selfAppName: "Calmora",
  graceLifts: 0,
};

export function isActive(state: SessionState): state is ActiveState {
  return state.lifecycle === "running" || state.lifecycle === "paused";
}
