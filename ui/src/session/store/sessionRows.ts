import type { SqlRow, SqlValue } from "../../bridge/shell/sql";
import { RECORD_SCHEMA_VERSION, type RecordedLift, type SessionRecord } from "../sessionRecord";

/** The columns of the sessions table, in table order; field i of a record goes to column i. */
export const SESSION_COLUMNS = [
  "id",
  "account_id",
  "origin",
  "owner_device_id",
  "started_at_utc",
  "ended_at_utc",
  "planned_sec",
  "total_sec",
  "paused_sec",
  "lifts",
  "momentum",
  "environment",
  "intention",
  "note",
  "ffi",
  "status",
  "enforcement",
  "sensor_degraded",
  "schema_version",
  "created_at_utc",
] as const;

/** What a later save of the same session may change; the rest keeps the first save's values. */
export const UPDATED_SESSION_COLUMNS = [
  "account_id",
  "ended_at_utc",
  "total_sec",
  "paused_sec",
  "lifts",
  "momentum",
  "intention",
  "note",
  "ffi",
  "status",
  "enforcement",
  "sensor_degraded",
] as const;

export const UPSERT_SESSION = [
  `INSERT INTO sessions (${SESSION_COLUMNS.join(", ")})`,
  `VALUES (${SESSION_COLUMNS.map((_, i) => `$${i + 1}`).join(", ")})`,
  `ON CONFLICT(id) DO UPDATE SET ${UPDATED_SESSION_COLUMNS.map((column) => `${column} = excluded.${column}`).join(", ")}`,
].join(" ");

export function sessionRowValues(record: SessionRecord): SqlValue[] {
  return [
    record.id,
    record.accountId,
    record.origin,
    record.ownerDeviceId,
    record.startedAtUtc,
    record.endedAtUtc,
    record.plannedSec,
    record.totalSec,
    record.pausedSec,
    JSON.stringify(record.lifts),
    JSON.stringify(record.momentum),
    record.environment,
    record.intention,
    record.note,
    record.ffi === null ? null : Math.round(record.ffi),
    record.status,
    record.enforcement,
    record.sensorDegraded ? 1 : 0,
    record.schemaVersion,
    record.createdAtUtc,
  ];
}

/** The array held in a JSON column, or an empty list when the text is broken or holds no array. */
function jsonArray(text: SqlValue): unknown[] {
  if (typeof text !== "string") return [];
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

export function sessionFromRow(row: SqlRow): SessionRecord {
  return {
    id: row.id as string,
    accountId: row.account_id as string | null,
    origin: row.origin === "mobile" ? "mobile" : "desktop",
    ownerDeviceId: row.owner_device_id as string,
    startedAtUtc: row.started_at_utc as string,
    endedAtUtc: row.ended_at_utc as string,
    plannedSec: row.planned_sec as number,
    totalSec: row.total_sec as number,
    pausedSec: row.paused_sec as number,
    lifts: jsonArray(row.lifts) as RecordedLift[],
    momentum: jsonArray(row.momentum).filter((sample): sample is number => typeof sample === "number" && Number.isFinite(sample)),
    environment: row.environment as SessionRecord["environment"],
    intention: row.intention as string | null,
    note: row.note as string | null,
    ffi: row.ffi === null || row.ffi === undefined ? null : Number(row.ffi),
    status: row.status as SessionRecord["status"],
    enforcement: row.enforcement as SessionRecord["enforcement"],
    sensorDegraded: row.sensor_degraded === 1,
    schemaVersion: RECORD_SCHEMA_VERSION,
    createdAtUtc: row.created_at_utc as string,
  };
}
