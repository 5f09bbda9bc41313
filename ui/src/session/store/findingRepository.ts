import type { SqlRow, SqlValue } from "../../bridge/shell/sql";
import type { BlockHit, HitEnding } from "../blockHits";
import type { InterruptionKind, InterruptionRecovery } from "../interruptionRecovery";
import { LIFT_SOURCES } from "../lifts";
import { findingsOf, type SessionFindings } from "../sessionFindings";
import { parseTimestamp, timestampText } from "../timestamps";
import type { FindingRepository } from "./repositories";
import type { SqlDatabase } from "./sqlDatabase";

const HIT_ENDINGS: readonly HitEnding[] = ["back", "closed", "paused", "ended"];
const INTERRUPTION_KINDS: readonly InterruptionKind[] = [...LIFT_SOURCES, "pause"];
/** Sessions asked for in one statement; well below SQLite's limit on parameters. */
const IDS_PER_QUERY = 400;

const INSERT_HIT =
  "INSERT INTO hits (session_id, at_utc, pattern, app, title, ending, recovery_ms) VALUES ($1, $2, $3, $4, $5, $6, $7)";
const INSERT_RECOVERY = "INSERT INTO recoveries (session_id, at_utc, kind, recovery_ms) VALUES ($1, $2, $3, $4)";

function textOrNull(value: SqlValue | undefined): string | null {
  return typeof value === "string" ? value : null;
}

function msOrNull(value: SqlValue | undefined): number | null {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.round(value)) : null;
}

function hitFromRow(row: SqlRow): BlockHit | null {
  const atMs = parseTimestamp(row.at_utc);
  const ending = HIT_ENDINGS.find((known) => known === row.ending);
  if (atMs === null || typeof row.session_id !== "string" || !ending) return null;
  return {
    sessionId: row.session_id,
    atMs,
    pattern: textOrNull(row.pattern),
    app: textOrNull(row.app) ?? "",
    title: textOrNull(row.title),
    ending,
    recoveryMs: msOrNull(row.recovery_ms),
  };
}

function recoveryFromRow(row: SqlRow): InterruptionRecovery | null {
  const atMs = parseTimestamp(row.at_utc);
  const kind = INTERRUPTION_KINDS.find((known) => known === row.kind);
  if (atMs === null || typeof row.session_id !== "string" || !kind) return null;
  return { sessionId: row.session_id, atMs, kind, recoveryMs: msOrNull(row.recovery_ms) };
}

function present<T>(value: T | null): value is T {
  return value !== null;
}

function chunks<T>(values: readonly T[], size: number): T[][] {
  const result: T[][] = [];
  for (let at = 0; at < values.length; at += size) result.push(values.slice(at, at + size));
  return result;
}

export function databaseFindingRepository(db: SqlDatabase): FindingRepository {
  return {
    async save(sessionId, findings) {
      // Saved whole: a second save of the same session replaces the first.
      await db.execute("DELETE FROM hits WHERE session_id = $1", [sessionId]);
      await db.execute("DELETE FROM recoveries WHERE session_id = $1", [sessionId]);
      for (const hit of findings.hits) {
        await db.execute(INSERT_HIT, [
          sessionId,
          timestampText(hit.atMs),
          hit.pattern,
          hit.app,
          hit.title,
          hit.ending ?? "ended",
          hit.recoveryMs,
        ]);
      }
      for (const recovery of findings.recoveries) {
        await db.execute(INSERT_RECOVERY, [sessionId, timestampText(recovery.atMs), recovery.kind, recovery.recoveryMs]);
      }
    },
    async forSessions(ids) {
      const hits: BlockHit[] = [];
      const recoveries: InterruptionRecovery[] = [];
      for (const part of chunks([...new Set(ids)], IDS_PER_QUERY)) {
        const list = part.map((_, index) => `$${index + 1}`).join(", ");
        const hitRows = await db.select<SqlRow>(`SELECT * FROM hits WHERE session_id IN (${list}) ORDER BY at_utc`, part);
        const recoveryRows = await db.select<SqlRow>(
          `SELECT * FROM recoveries WHERE session_id IN (${list}) ORDER BY at_utc`,
          part,
        );
        hits.push(...hitRows.map(hitFromRow).filter(present));
        recoveries.push(...recoveryRows.map(recoveryFromRow).filter(present));
      }
      return findingsOf(ids, { hits, recoveries });
    },
    async deleteAll() {
      await db.execute("DELETE FROM hits");
      await db.execute("DELETE FROM recoveries");
    },
  };
}

export function memoryFindingRepository(): FindingRepository {
  const saved = new Map<string, SessionFindings>();
  return {
    save: async (sessionId, findings) => {
      saved.set(sessionId, {
        hits: findings.hits.map((hit) => ({ ...hit, sessionId })),
        recoveries: findings.recoveries.map((recovery) => ({ ...recovery, sessionId })),
      });
    },
    forSessions: async (ids) => findingsOf(ids, ...saved.values()),
    deleteAll: async () => {
      saved.clear();
    },
  };
}
