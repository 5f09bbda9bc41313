import type { SessionRecord } from "../sessionRecord";
import { recentCount, type SessionRepository } from "./repositories";
import { sessionFromRow, sessionRowValues, UPSERT_SESSION } from "./sessionRows";
import type { SqlDatabase } from "./sqlDatabase";

export function databaseSessionRepository(db: SqlDatabase): SessionRepository {
  return {
    durable: true,
    async save(record) {
      await db.execute(UPSERT_SESSION, sessionRowValues(record));
    },
    async recent(count) {
      const rows = await db.select("SELECT * FROM sessions ORDER BY started_at_utc DESC LIMIT $1", [recentCount(count)]);
      return rows.map(sessionFromRow);
    },
    async startedBetween(fromUtc, toUtc) {
      // Timestamp texts have a fixed width, so their order is the order of the times.
      const rows = await db.select(
        "SELECT * FROM sessions WHERE started_at_utc >= $1 AND started_at_utc < $2 ORDER BY started_at_utc DESC",
        [fromUtc, toUtc],
      );
      return rows.map(sessionFromRow);
    },
    async deleteAll() {
      await db.execute("DELETE FROM sessions");
    },
  };
}

function newestFirst(a: SessionRecord, b: SessionRecord): number {
  return a.startedAtUtc < b.startedAtUtc ? 1 : a.startedAtUtc > b.startedAtUtc ? -1 : 0;
}

export function memorySessionRepository(): SessionRepository {
  const records = new Map<string, SessionRecord>();
  return {
    durable: false,
    save: async (record) => {
      records.set(record.id, record);
    },
    recent: async (count) => [...records.values()].sort(newestFirst).slice(0, recentCount(count)),
    startedBetween: async (fromUtc, toUtc) =>
      [...records.values()].filter((record) => record.startedAtUtc >= fromUtc && record.startedAtUtc < toUtc).sort(newestFirst),
    deleteAll: async () => {
      records.clear();
    },
  };
}
