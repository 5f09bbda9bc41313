import { parseTimestamp } from "../session/timestamps";

export type LiveState = "running" | "paused" | "break";

export const LIVE_STATES: readonly LiveState[] = ["running", "paused", "break"];

/** A session as the live channel carries it, after parsing. */
export interface LiveSession {
  sessionId: string;
  ownerDeviceId: string;
  startedAtUtc: string;
  plannedSec: number;
  state: LiveState;
  lastHeartbeatUtc: string;
  companions: string[];
  stale: boolean;
  locked: boolean;
  remainingSec?: number;
  remainingAtUtc?: string;
}

export type LiveRole = "owner" | "companion";

/** A live session as this computer sees it at one moment of server time. */
export interface LiveSessionView {
  session: LiveSession;
  role: LiveRole;
  stale: boolean;
  claimable: boolean;
  remainingSec: number;
  elapsedSec: number;
  sentinelArmed: boolean;
  sensorDegraded: boolean;
}

/** What the sensing side knows about one session when its view is built. */
export interface SensingOfSession {
  armed: boolean;
  degraded: boolean;
}

export function isLiveState(value: unknown): value is LiveState {
  return typeof value === "string" && (LIVE_STATES as readonly string[]).includes(value);
}

const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** The client's form of a live session object; null when it has no text `sessionId` or `startedAtUtc`. */
export function parseLiveSession(value: unknown): LiveSession | null {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return null;
  const raw = value as Record<string, unknown>;
  if (typeof raw.sessionId !== "string" || typeof raw.startedAtUtc !== "string") return null;
  const session: LiveSession = {
    sessionId: raw.sessionId,
    ownerDeviceId: typeof raw.ownerDeviceId === "string" ? raw.ownerDeviceId : "",
    startedAtUtc: raw.startedAtUtc,
    plannedSec: isNumber(raw.plannedSec) ? raw.plannedSec : 0,
    state: isLiveState(raw.state) ? raw.state : "running",
    lastHeartbeatUtc: typeof raw.lastHeartbeatUtc === "string" ? raw.lastHeartbeatUtc : raw.startedAtUtc,
    companions: Array.isArray(raw.companions) ? raw.companions.filter((id): id is string => typeof id === "string") : [],
    stale: raw.stale === true,
    locked: raw.locked === true,
  };
  if (isNumber(raw.remainingSec) && typeof raw.remainingAtUtc === "string") {
    session.remainingSec = raw.remainingSec;
    session.remainingAtUtc = raw.remainingAtUtc;
  }
  return session;
}

function secondsSinceStart(session: LiveSession, atMs: number): number | null {
  const started = parseTimestamp(session.startedAtUtc);
  return started === null ? null : Math.floor((atMs - started) / 1000);
}

/** Seconds left at `atMs` (server time): from the last report when there is one, else from the start. */
export function liveRemainingSec(session: LiveSession, atMs: number): number {
  const reportedAt = parseTimestamp(session.remainingAtUtc);
  if (session.remainingSec !== undefined && reportedAt !== null) {
    const left = session.state === "running" ? session.remainingSec - (atMs - reportedAt) / 1000 : session.remainingSec;
    return Math.max(0, Math.round(left));
  }
  return Math.max(0, session.plannedSec - (secondsSinceStart(session, atMs) ?? 0));
}

/** Seconds since the start at `atMs` (server time), from the remaining time when the session reports it. */
export function liveElapsedSec(session: LiveSession, atMs: number): number {
  if (session.remainingSec !== undefined && parseTimestamp(session.remainingAtUtc) !== null && session.plannedSec > 0) {
    return Math.max(0, session.plannedSec - liveRemainingSec(session, atMs));
  }
  return Math.max(0, secondsSinceStart(session, atMs) ?? 0);
}

export function viewOfLiveSession(
  session: LiveSession,
  atMs: number,
  thisDeviceId: string,
  staleAfterSec: number,
  sensing: SensingOfSession,
): LiveSessionView {
  const role: LiveRole = session.ownerDeviceId === thisDeviceId ? "owner" : "companion";
  const heartbeat = parseTimestamp(session.lastHeartbeatUtc);
  const stale = session.stale || heartbeat === null || atMs - heartbeat > staleAfterSec * 1000;
  return {
    session,
    role,
    stale,
    claimable: stale && role === "companion",
    remainingSec: liveRemainingSec(session, atMs),
    elapsedSec: liveElapsedSec(session, atMs),
    sentinelArmed: sensing.armed,
    sensorDegraded: sensing.degraded,
  };
}
