import { isEnvironment } from "../rules/environments";
import { normaliseSource, type Lift } from "./lifts";
import { reduceTrace } from "./momentum";
import { traceFrom } from "./momentumTrace";
import { interruptedAt, LONGEST_PAUSE_SEC } from "./sessionMachine";
import {
  INITIAL_SESSION_STATE,
  isActive,
  type ActiveState,
  type IdleQuestion,
  type SessionSettings,
  type SessionState,
  type UnmeasuredSpan,
} from "./sessionState";

/** The kv key under which the session that is running or paused is kept, so a restart can take it up again. */
export const ACTIVE_SESSION_KEY = "desktop.activeSession";

/** Momentum samples kept in the stored copy: enough for a faithful trace, small enough to write every half minute. */
export const STORED_MOMENTUM_SAMPLES = 1200;

/** The active session as it is kept between runs of the app. */
export interface StoredActiveSession {
  id: string;
  startedAt: number;
  plannedSec: number;
  environment: SessionState["environment"];
  intention: string | null;
  enforcement: SessionState["enforcement"];
  lifecycle: "running" | "paused";
  pausedSec: number;
  pauseStartedAt: number | null;
  pauseReason: SessionState["pauseReason"];
  lifts: Lift[];
  momentum: number[];
  idleQuestion: IdleQuestion | null;
  sensorDegraded: boolean;
  unmeasured: UnmeasuredSpan[];
  locked: boolean;
  /** The last moment the app is known to have been running the session. */
  savedAtMs: number;
}

type KeptState = ActiveState & { id: string; startedAt: number };

function isKept(state: SessionState): state is KeptState {
  return isActive(state) && state.id !== null && state.startedAt !== null;
}

function keptCopy(state: KeptState, locked: boolean, momentum: number[], savedAtMs: number): StoredActiveSession {
  return {
    id: state.id,
    startedAt: state.startedAt,
    plannedSec: state.plannedSec,
    environment: state.environment,
    intention: state.intention,
    enforcement: state.enforcement,
    lifecycle: state.lifecycle === "paused" ? "paused" : "running",
    pausedSec: state.pausedSec,
    pauseStartedAt: state.pauseStartedAt,
    pauseReason: state.pauseReason,
    lifts: [...state.lifts],
    momentum,
    idleQuestion: state.idleQuestion,
    sensorDegraded: state.sensorDegraded,
    unmeasured: [...state.unmeasured],
    locked,
    savedAtMs,
  };
}

/** An active state as it is kept: the copy to store, and its shape to tell whether it is worth storing. */
export interface KeptSession {
  /**
   * The copy as text without its momentum samples and save time: two states of the same shape differ
   * only in what time alone changes. Taken at every tick, so it does not gather the samples.
   */
  shape: string;
  copy(savedAtMs: number): StoredActiveSession;
}

/** How an active state is kept; null for a state that is not active. */
export function keptSession(state: SessionState, locked: boolean): KeptSession | null {
  if (!isKept(state)) return null;
  return {
    shape: JSON.stringify(keptCopy(state, locked, [], 0)),
    copy: (savedAtMs) =>
      keptCopy(
        state,
        locked,
        reduceTrace(state.momentum, STORED_MOMENTUM_SAMPLES).map((sample) => Math.round(sample * 1000) / 1000),
        savedAtMs,
      ),
  };
}

type Fields = Record<string, unknown>;

const isTime = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const timeOrNull = (value: unknown): number | null => (isTime(value) ? value : null);

function fieldsOf(value: unknown): Fields | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Fields) : null;
}

function liftOf(value: unknown): Lift | null {
  const fields = fieldsOf(value);
  if (!fields || !isTime(fields.ts)) return null;
  const lift: Lift = {
    ts: fields.ts,
    durationSec: isTime(fields.durationSec) ? Math.max(0, fields.durationSec) : 0,
    source: normaliseSource(fields.source),
  };
  if (typeof fields.detail === "string" && fields.detail !== "") lift.detail = fields.detail;
  if (fields.graced === true) lift.graced = true;
  return lift;
}

function spanOf(value: unknown): { fromMs: number; toMs: number } | null {
  const fields = fieldsOf(value);
  return fields && isTime(fields.fromMs) && isTime(fields.toMs) ? { fromMs: fields.fromMs, toMs: fields.toMs } : null;
}

function listOf<T>(value: unknown, read: (item: unknown) => T | null): T[] {
  return Array.isArray(value) ? value.map(read).filter((item): item is T => item !== null) : [];
}

/** The stored active session from its text; null when there is none or it cannot be read. */
export function parseActiveSession(text: string | null): StoredActiveSession | null {
  let parsed: unknown = null;
  try {
    parsed = text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
  const fields = fieldsOf(parsed);
  if (!fields) return null;
  if (typeof fields.id !== "string" || fields.id === "" || !isTime(fields.startedAt) || !isTime(fields.savedAtMs)) {
    return null;
  }
  if (!isTime(fields.plannedSec) || fields.plannedSec < 0) return null;
  const paused = fields.lifecycle === "paused";
  const pauseStartedAt = paused ? (timeOrNull(fields.pauseStartedAt) ?? fields.savedAtMs) : null;
  return {
    id: fields.id,
    startedAt: fields.startedAt,
    plannedSec: Math.round(fields.plannedSec),
    environment: isEnvironment(fields.environment) ? fields.environment : "deep",
    intention: typeof fields.intention === "string" ? fields.intention : null,
    enforcement: fields.enforcement === "observed" ? "observed" : "trusted",
    lifecycle: paused ? "paused" : "running",
    pausedSec: isTime(fields.pausedSec) ? Math.max(0, fields.pausedSec) : 0,
    pauseStartedAt,
    pauseReason: paused ? (fields.pauseReason === "idle" ? "idle" : "user") : null,
    lifts: listOf(fields.lifts, liftOf),
    momentum: listOf(fields.momentum, (sample) => (isTime(sample) ? sample : null)),
    idleQuestion: spanOf(fields.idleQuestion),
    sensorDegraded: fields.sensorDegraded === true,
    unmeasured: listOf(fields.unmeasured, spanOf),
    locked: fields.locked === true,
    savedAtMs: fields.savedAtMs,
  };
}

/**
 * The state a stored session comes back as when the app starts again at `nowMs`. The time since the
 * last known moment was not measured and is noted as such. A session that can still go on (its planned
 * end is ahead, and a pause has not outlasted the longest pause) resumes with its planned end; any other
 * ends as interrupted at the last known moment, with its record.
 */
export function restoredSession(stored: StoredActiveSession, nowMs: number, settings: SessionSettings): SessionState {
  const lastKnown = Math.max(stored.savedAtMs, stored.startedAt);
  const at = Math.max(nowMs, lastKnown);
  const gap: UnmeasuredSpan = { fromMs: lastKnown, toMs: at };
  const fields = {
    ...INITIAL_SESSION_STATE,
    id: stored.id,
    startedAt: stored.startedAt,
    plannedSec: stored.plannedSec,
    environment: stored.environment,
    intention: stored.intention,
    enforcement: stored.enforcement,
    pausedSec: stored.pausedSec,
    lifts: stored.lifts,
    momentum: traceFrom(stored.momentum),
    idleQuestion: stored.idleQuestion,
    sensorDegraded: stored.sensorDegraded,
    unmeasured: [...stored.unmeasured, gap],
    nowMs: lastKnown,
  };
  const state: ActiveState =
    stored.lifecycle === "paused" && stored.pauseStartedAt !== null
      ? { ...fields, lifecycle: "paused", pauseStartedAt: stored.pauseStartedAt, pauseReason: stored.pauseReason ?? "user" }
      : { ...fields, lifecycle: "running", pauseStartedAt: null, pauseReason: null };
  const plannedEnd = stored.startedAt + stored.plannedSec * 1000;
  const pauseOutlasted = stored.pauseStartedAt !== null && (at - stored.pauseStartedAt) / 1000 > LONGEST_PAUSE_SEC;
  if (at >= plannedEnd || pauseOutlasted) return interruptedAt(state, lastKnown, settings);
  return { ...state, nowMs: at };
}
