import { classifyWindow } from "../rules/classification";
import { isEnvironment } from "../rules/environments";
import type { WindowInfo } from "../rules/rule";
import { trimWhiteSpace } from "../rules/unicodeText";
import { mergeLifts, normaliseSource, type Lift } from "./lifts";
import { advanceStretch } from "./momentum";
import { appendSample } from "./momentumTrace";
import { elapsedSeconds, pausedSecondsSoFar } from "./sessionClock";
import { buildRecord, trimmedOrNull, type SessionStatus } from "./sessionRecord";
import {
  DEFAULT_SESSION_SETTINGS,
  INITIAL_SESSION_STATE,
  isActive,
  type ActiveState,
  type EndedState,
  type Interstitial,
  type PausedState,
  type RunningState,
  type SessionAction,
  type SessionSettings,
  type SessionState,
} from "./sessionState";

/** A pause longer than this ends the session as interrupted. */
export const LONGEST_PAUSE_SEC = 600;

type Action<K extends SessionAction["kind"]> = Extract<SessionAction, { kind: K }>;

/**
 * The state with `changes` applied, in the same lifecycle; the state itself when nothing changes, so
 * that comparing fields by identity tells what changed. A change of lifecycle builds the new state whole.
 */
function patch<S extends SessionState>(state: S, changes: Partial<S>): S {
  const keys = Object.keys(changes) as (keyof S)[];
  return keys.every((key) => Object.is(state[key], changes[key])) ? state : { ...state, ...changes };
}

function wholeSecondsOrZero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.round(value)) : 0;
}

function isInactive(idleSec: unknown, settings: SessionSettings): idleSec is number {
  return typeof idleSec === "number" && Number.isFinite(idleSec) && idleSec >= settings.idleThresholdSec;
}

function normalisedKey(text: unknown): string {
  return typeof text === "string" ? trimWhiteSpace(text).toLowerCase() : "";
}

function start(action: Action<"start">, t: number): RunningState {
  return {
    ...INITIAL_SESSION_STATE,
    lifecycle: "running",
    id: action.id,
    startedAt: t,
    plannedSec: wholeSecondsOrZero(action.plannedSec),
    environment: isEnvironment(action.environment) ? action.environment : "deep",
    intention: trimmedOrNull(action.intention),
    enforcement: action.enforcement === "observed" ? "observed" : "trusted",
    nowMs: t,
  };
}

function end(state: ActiveState, atMs: number, status: SessionStatus, settings: SessionSettings): EndedState {
  const endedAt = Math.max(atMs, state.startedAt);
  const pausedSec = pausedSecondsSoFar(state, endedAt);
  const record = buildRecord({
    id: state.id,
    accountId: settings.accountId,
    deviceId: settings.deviceId,
    startedAt: state.startedAt,
    endedAt,
    plannedSec: state.plannedSec,
    pausedSec,
    lifts: state.lifts,
    momentum: state.momentum,
    environment: state.environment,
    intention: state.intention,
    status,
    enforcement: state.enforcement,
    sensorDegraded: state.sensorDegraded,
    unmeasured: state.unmeasured,
    graceLifts: settings.graceLifts,
  });
  return {
    ...state,
    lifecycle: "ended",
    endedAt,
    pausedSec,
    pauseStartedAt: null,
    pauseReason: null,
    interstitial: null,
    idleQuestion: null,
    record,
    nowMs: Math.max(state.nowMs, atMs),
  };
}

/** Which block screen is up after the window in front has been looked at. */
function foreground(
  state: RunningState,
  window: WindowInfo | null,
  settings: SessionSettings,
  t: number,
): Pick<SessionState, "interstitial" | "focusKey"> {
  const key = window ? normalisedKey(window.app) : null;
  if (key === normalisedKey(settings.selfAppName)) {
    return { interstitial: state.interstitial, focusKey: state.focusKey };
  }
  let interstitial: Interstitial | null = state.interstitial;
  if (key !== state.focusKey && interstitial && normalisedKey(interstitial.app) !== key) interstitial = null;
  const allowOnly = settings.allowOnlyModes.includes(state.environment);
  if (window && classifyWindow(settings.rules, state.environment, window, allowOnly) === "blocked") {
    interstitial ??= { app: window.app, title: window.title, shownAtMs: t };
  } else {
    interstitial = null;
  }
  return { interstitial, focusKey: key };
}

function runningTick(state: RunningState, action: Action<"tick">, settings: SessionSettings, t: number): SessionState {
  const { startedAt } = state;
  if (elapsedSeconds(state, t) >= state.plannedSec) {
    return end(state, startedAt + state.plannedSec * 1000, "completed", settings);
  }
  if (isInactive(action.idleSec, settings)) {
    return {
      ...state,
      lifecycle: "paused",
      pauseReason: "idle",
      pauseStartedAt: Math.max(t - Math.max(0, action.idleSec) * 1000, startedAt),
      stretchSec: 0,
      interstitial: null,
      nowMs: t,
    };
  }
  const seen = foreground(state, action.window ?? null, settings, t);
  const advance = advanceStretch(state.stretchSec, state.nowMs, t);
  return patch(state, {
    ...seen,
    stretchSec: advance.stretchSec,
    momentum: advance.sample === null ? state.momentum : appendSample(state.momentum, advance.sample),
    nowMs: t,
  });
}

function pausedTick(state: PausedState, action: Action<"tick">, settings: SessionSettings, t: number): SessionState {
  const { pauseStartedAt } = state;
  if ((t - pauseStartedAt) / 1000 > LONGEST_PAUSE_SEC) return end(state, t, "interrupted", settings);
  if (state.pauseReason === "idle" && !isInactive(action.idleSec, settings)) {
    return {
      ...state,
      lifecycle: "running",
      idleQuestion: { fromMs: pauseStartedAt, toMs: t },
      pauseStartedAt: null,
      pauseReason: null,
      stretchSec: 0,
      nowMs: t,
    };
  }
  return patch(state, { nowMs: t });
}

function sentinelLift(state: ActiveState, action: Action<"sentinelLift">, t: number): SessionState {
  const lift: Lift = {
    ts: Number.isFinite(action.atMs) ? action.atMs : t,
    durationSec: wholeSecondsOrZero(action.durationSec),
    source: normaliseSource(action.source),
  };
  if (action.graced === true) lift.graced = true;
  return patch(state, { lifts: mergeLifts(state.lifts, [lift]), stretchSec: 0, nowMs: t });
}

function answerIdle(state: SessionState, action: Action<"answerIdle">, t: number): SessionState {
  const question = state.idleQuestion;
  if (!question) return patch(state, { nowMs: t });
  if (action.countAsFocus) return patch(state, { idleQuestion: null, nowMs: t });
  const disownedSec = Math.max(0, Math.round((question.toMs - question.fromMs) / 1000));
  return patch(state, {
    idleQuestion: null,
    pausedSec: state.pausedSec + disownedSec,
    lifts: [...state.lifts, { ts: question.fromMs, durationSec: disownedSec, source: "idle" }],
    nowMs: t,
  });
}

/** An active session ended at `atMs` as interrupted, for a session that could not go on; any other state as it is. */
export function interruptedAt(state: SessionState, atMs: number, settings: SessionSettings): SessionState {
  return isActive(state) ? end(state, atMs, "interrupted", settings) : state;
}

/**
 * The next state of a focus session. Pure: every action carries its own time, and the machine's
 * time never runs backwards whatever an action carries. Unchanged fields keep their identity.
 */
export function transition(
  state: SessionState,
  action: SessionAction,
  settings: SessionSettings = DEFAULT_SESSION_SETTINGS,
): SessionState {
  const t = Number.isFinite(action.atMs) ? Math.max(action.atMs, state.nowMs) : state.nowMs;
  const moveTime = () => patch<SessionState>(state, { nowMs: t });
  switch (action.kind) {
    case "start":
      return start(action, t);
    case "tick":
      if (state.lifecycle === "running") return runningTick(state, action, settings, t);
      if (state.lifecycle === "paused") return pausedTick(state, action, settings, t);
      return moveTime();
    case "pause":
      if (state.lifecycle !== "running") return moveTime();
      return {
        ...state,
        lifecycle: "paused",
        pauseStartedAt: t,
        pauseReason: "user",
        stretchSec: 0,
        interstitial: null,
        nowMs: t,
      };
    case "resume":
      if (state.lifecycle !== "paused") return moveTime();
      return {
        ...state,
        lifecycle: "running",
        pausedSec: pausedSecondsSoFar(state, t),
        pauseStartedAt: null,
        pauseReason: null,
        idleQuestion: null,
        stretchSec: 0,
        nowMs: t,
      };
    case "sentinelLift":
      return isActive(state) ? sentinelLift(state, action, t) : moveTime();
    case "sensorLost":
      return patch<SessionState>(state, { sensorDegraded: true, nowMs: t });
    case "backOff":
      return patch<SessionState>(state, { interstitial: null, nowMs: t });
    case "answerIdle":
      return answerIdle(state, action, t);
    case "end":
      if (!isActive(state)) return moveTime();
      return end(state, t, elapsedSeconds(state, t) >= state.plannedSec ? "completed" : "ended_early", settings);
  }
}
