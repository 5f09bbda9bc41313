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
    async deleteAll() {
      await db.execute("DELETE FROM sessions");
    },
  };
}

export function memorySessionRepository(): SessionRepository {
  const records = new Map<string, SessionRecord>();
  return {
    durable: false,
    save: async (record) => {
      records.set(record.id, record);
    },
    recent: async (count) =>
      [...records.values()]
        .sort((a, b) => (a.startedAtUtc < b.startedAtUtc ? 1 : a.startedAtUtc > b.startedAtUtc ? -1 : 0))
        .slice(0, recentCount(count)),
    deleteAll: async () => {
      records.clear();
    },
  };
}
