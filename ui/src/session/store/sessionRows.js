import { RECORD_SCHEMA_VERSION } from "../sessionRecord";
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
];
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
];
export const UPSERT_SESSION = [
    `INSERT INTO sessions (${SESSION_COLUMNS.join(", ")})`,
    `VALUES (${SESSION_COLUMNS.map((_, i) => `$${i + 1}`).join(", ")})`,
    `ON CONFLICT(id) DO UPDATE SET ${UPDATED_SESSION_COLUMNS.map((column) => `${column} = excluded.${column}`).join(", ")}`,
].join(" ");
export function sessionRowValues(record) {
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
function jsonArray(text) {
    if (typeof text !== "string")
        return [];
    try {
        const parsed = JSON.parse(text);
        return Array.isArray(parsed) ? parsed : [];
    }
    catch {
        return [];
    }
}
export function sessionFromRow(row) {
    return {
        id: row.id,
        accountId: row.account_id,
        origin: row.origin === "mobile" ? "mobile" : "desktop",
        ownerDeviceId: row.owner_device_id,
        startedAtUtc: row.started_at_utc,
        endedAtUtc: row.ended_at_utc,
        plannedSec: row.planned_sec,
        totalSec: row.total_sec,
        pausedSec: row.paused_sec,
        lifts: jsonArray(row.lifts),
        momentum: jsonArray(row.momentum).filter((sample) => typeof sample === "number" && Number.isFinite(sample)),
        environment: row.environment,
        intention: row.intention,
        note: row.note,
        ffi: row.ffi === null || row.ffi === undefined ? null : Number(row.ffi),
        status: row.status,
        enforcement: row.enforcement,
        sensorDegraded: row.sensor_degraded === 1,
        schemaVersion: RECORD_SCHEMA_VERSION,
        createdAtUtc: row.created_at_utc,
    };
}
