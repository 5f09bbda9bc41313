import type { Environment } from "../rules/environments";
import { applyGrace, countedLifts, normaliseSource, type Lift, type LiftSource } from "./lifts";
import { reduceTrace } from "./momentum";
import type { MomentumTrace } from "./momentumTrace";
import { score } from "./score";
import type { UnmeasuredSpan } from "./sessionState";
import { timestampText } from "./timestamps";
import { unmeasuredNote } from "./unmeasuredNote";

export const RECORD_SCHEMA_VERSION = 3;

export type SessionStatus = "completed" | "ended_early" | "interrupted";
export type Enforcement = "observed" | "trusted";
export type SessionOrigin = "desktop" | "mobile";

/** One interruption inside a stored session. */
export interface RecordedLift {
  atUtc: string;
  durationSec: number;
  source: LiftSource;
  detail?: string;
  graced?: true;
}

/** The stored form of an ended session; field order is the column order of the sessions table. */
export interface SessionRecord {
  id: string;
  accountId: string | null;
  origin: SessionOrigin;
  ownerDeviceId: string;
  startedAtUtc: string;
  endedAtUtc: string;
  plannedSec: number;
  totalSec: number;
  pausedSec: number;
  lifts: RecordedLift[];
  momentum: number[];
  environment: Environment;
  intention: string | null;
  note: string | null;
  ffi: number | null;
  status: SessionStatus;
  enforcement: Enforcement;
  sensorDegraded: boolean;
  schemaVersion: number;
  createdAtUtc: string;
}

export interface EndedSession {
  id: string | null;
  accountId: string | null;
  deviceId: string;
  startedAt: number | null;
  endedAt: number;
  plannedSec: number;
  /** Paused seconds up to the end, open pause included. */
  pausedSec: number;
  lifts: readonly Lift[];
  momentum: MomentumTrace;
  environment: Environment;
  intention: string | null;
  status: SessionStatus;
  enforcement: Enforcement;
  /** A paired phone that sensed for the session went quiet. */
  sensorDegraded: boolean;
  /** Stretches the app was not running; they make the record partial, like a lost sensor. */
  unmeasured: readonly UnmeasuredSpan[];
  graceLifts: number;
}

function wholeSeconds(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.round(value)) : 0;
}

export function recordedLift(lift: Lift): RecordedLift {
  const recorded: RecordedLift = {
    atUtc: timestampText(lift.ts),
    durationSec: wholeSeconds(lift.durationSec),
    source: normaliseSource(lift.source),
  };
  if (typeof lift.detail === "string" && lift.detail !== "") recorded.detail = lift.detail;
  if (lift.graced === true) recorded.graced = true;
  return recorded;
}

export function trimmedOrNull(text: unknown): string | null {
  if (typeof text !== "string") return null;
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

/** The record of a session that ended: grace applied, momentum reduced, scored. */
export function buildRecord(session: EndedSession): SessionRecord {
  const startedAt = session.startedAt ?? session.endedAt;
  const totalSec = Math.max(0, Math.round((session.endedAt - startedAt) / 1000));
  const pausedSec = Math.min(totalSec, Math.max(0, Math.round(session.pausedSec)));
  const lifts = applyGrace(session.lifts, session.graceLifts);
  const result = score(totalSec, pausedSec, countedLifts(lifts));
  const endedAtUtc = timestampText(session.endedAt);
  return {
    id: session.id ?? "",
    accountId: session.accountId,
    origin: "desktop",
    ownerDeviceId: session.deviceId,
    startedAtUtc: timestampText(startedAt),
    endedAtUtc,
    plannedSec: wholeSeconds(session.plannedSec),
    totalSec,
    pausedSec,
    lifts: lifts.map(recordedLift),
    momentum: reduceTrace(session.momentum),
    environment: session.environment,
    intention: trimmedOrNull(session.intention),
    note: unmeasuredNote(session.unmeasured, session.endedAt, session.sensorDegraded),
    ffi: result.scorable ? result.ffi : null,
    status: session.status,
    enforcement: session.enforcement,
    sensorDegraded: session.sensorDegraded || session.unmeasured.length > 0,
    schemaVersion: RECORD_SCHEMA_VERSION,
    createdAtUtc: endedAtUtc,
  };
}
