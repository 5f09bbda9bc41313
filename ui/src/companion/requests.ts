import type { LanAnswer, LanHttpClient } from "./lanHttpClient";
import { messageOf } from "../messageOf";

export interface LanFailure {
  ok: false;
  status: number;
  error: string;
  detail?: string;
}

export type LanResult<T> = ({ ok: true } & T) | LanFailure;

export interface Registration {
  deviceToken: string;
  accountId: string;
  deviceId: string;
}

export interface PairCode {
  code: string;
  expiresAtUtc: string;
  expiresInSec: number;
}

export interface DeviceView {
  id: string;
  name: string;
  platform: string;
  createdAtUtc: string;
  lastSeenAtUtc: string | null;
  isCurrent: boolean;
}

export interface JoinRequest {
  requestId: string;
  deviceId: string;
  name: string;
  platform: string;
  createdAtUtc: string;
}

export interface JoinAnswer {
  status: string;
  accountId?: string;
  movedSessions?: number;
}

type Fields = Record<string, unknown>;

const fieldsOf = (value: unknown): Fields =>
  value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Fields) : {};

const text = (value: unknown): string => (typeof value === "string" ? value : "");

function failure(answer: LanAnswer, fallback: string): LanFailure {
  const body = fieldsOf(answer.body);
  const result: LanFailure = {
    ok: false,
    status: answer.status,
    error: typeof body.error === "string" ? body.error : fallback,
  };
  if (typeof body.detail === "string") result.detail = body.detail;
  return result;
}

function offline(error: unknown): LanFailure {
  return { ok: false, status: 0, error: "offline", detail: messageOf(error) };
}

/** Sends one request and reads the expected answer; anything else becomes a failure value, never a raise. */
async function exchange<T>(
  send: () => Promise<LanAnswer>,
  expected: number,
  fallback: string,
  read: (body: Fields) => T,
): Promise<LanResult<T>> {
  let answer: LanAnswer;
  try {
    answer = await send();
  } catch (error) {
    return offline(error);
  }
  if (answer.status !== expected) return failure(answer, fallback);
  return { ok: true, ...read(fieldsOf(answer.body)) };
}

export function requestPairCode(client: LanHttpClient): Promise<LanResult<PairCode>> {
  return exchange(
    () => client.request("POST", "/pair/code"),
    201,
    "pair_code_failed",
    (answer) => ({
      code: text(answer.code),
      expiresAtUtc: text(answer.expiresAtUtc),
      expiresInSec: typeof answer.expiresInSec === "number" ? answer.expiresInSec : 0,
    }),
  );
}

function deviceView(value: unknown): DeviceView | null {
  const fields = fieldsOf(value);
  if (typeof fields.id !== "string") return null;
  return {
    id: fields.id,
    name: text(fields.name),
    platform: text(fields.platform),
    createdAtUtc: text(fields.createdAtUtc),
    lastSeenAtUtc: typeof fields.lastSeenAtUtc === "string" ? fields.lastSeenAtUtc : null,
    isCurrent: fields.isCurrent === true,
  };
}

function listOf<T>(value: unknown, read: (item: unknown) => T | null): T[] {
  return Array.isArray(value) ? value.map(read).filter((item): item is T => item !== null) : [];
}

export function listDevices(client: LanHttpClient): Promise<LanResult<{ devices: DeviceView[]; serverNowUtc: string }>> {
  return exchange(
    () => client.request("GET", "/devices"),
    200,
    "devices_failed",
    (answer) => ({
      devices: listOf(answer.devices, deviceView),
      serverNowUtc: text(answer.serverNowUtc),
    }),
  );
}

export function unpairDevice(client: LanHttpClient, id: string): Promise<LanResult<{ id: string }>> {
  return exchange(
    () => client.request("DELETE", `/devices/${encodeURIComponent(id)}`),
    200,
    "unpair_failed",
    (answer) => ({ id: text(answer.id) }),
  );
}

function joinRequest(value: unknown): JoinRequest | null {
  const fields = fieldsOf(value);
  if (typeof fields.requestId !== "string") return null;
  return {
    requestId: fields.requestId,
    deviceId: text(fields.deviceId),
    name: text(fields.name),
    platform: text(fields.platform),
    createdAtUtc: text(fields.createdAtUtc),
  };
}

export function listJoinRequests(client: LanHttpClient): Promise<LanResult<{ requests: JoinRequest[] }>> {
  return exchange(
    () => client.request("GET", "/pair/requests"),
    200,
    "join_requests_failed",
    (answer) => ({
      requests: listOf(answer.requests, joinRequest),
    }),
  );
}

export function answerJoinRequest(client: LanHttpClient, requestId: string, allow: boolean): Promise<LanResult<JoinAnswer>> {
  return exchange(
    () => client.request("POST", `/pair/requests/${encodeURIComponent(requestId)}`, { allow }),
    200,
    "invalid_or_expired",
    (answer) => {
      const result: JoinAnswer = { status: text(answer.status) };
      if (typeof answer.accountId === "string") result.accountId = answer.accountId;
      if (typeof answer.movedSessions === "number") result.movedSessions = answer.movedSessions;
      return result;
    },
  );
}
