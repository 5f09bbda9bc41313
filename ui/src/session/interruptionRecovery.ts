import type { Lift, LiftSource } from "./lifts";
import { msUntilSettled, type FocusRun } from "./recovery";
import type { SessionState } from "./sessionState";

/** A pause the user took and ended by resuming. */
export interface TakenPause {
  fromMs: number;
  toMs: number;
}

export type InterruptionKind = LiftSource | "pause";

/** How long one interruption of a session kept the user from settling back into focus. */
export interface InterruptionRecovery {
  sessionId: string;
  /** When the interruption began (a lift's `ts`, a pause's start). */
  atMs: number;
  kind: InterruptionKind;
  /** From the interruption's end to the first minute back on focus windows; null when that never came. */
  recoveryMs: number | null;
}

/** The pauses with one more when this transition resumed a pause the user took. */
export function followPauses(pauses: readonly TakenPause[], previous: SessionState, next: SessionState): readonly TakenPause[] {
  if (previous.lifecycle !== "paused" || previous.pauseReason !== "user" || previous.pauseStartedAt === null) return pauses;
  if (next.lifecycle !== "running" || next.id !== previous.id) return pauses;
  return [...pauses, { fromMs: previous.pauseStartedAt, toMs: next.nowMs }];
}

/** Each lift (ending after its duration) and each pause, with its recovery over the session's focus runs. */
export function interruptionRecoveries(
  sessionId: string,
  lifts: readonly Lift[],
  pauses: readonly TakenPause[],
  runs: readonly FocusRun[],
): InterruptionRecovery[] {
  const fromLifts = lifts.map((lift) => {
    const durationMs = Number.isFinite(lift.durationSec) ? Math.max(0, lift.durationSec) * 1000 : 0;
    return { atMs: lift.ts, endMs: lift.ts + durationMs, kind: lift.source as InterruptionKind };
  });
  const fromPauses = pauses.map((pause) => ({ atMs: pause.fromMs, endMs: pause.toMs, kind: "pause" as const }));
  return [...fromLifts, ...fromPauses]
    .sort((a, b) => a.atMs - b.atMs)
    .map(({ atMs, endMs, kind }) => ({ sessionId, atMs, kind, recoveryMs: msUntilSettled(runs, endMs) }));
}
