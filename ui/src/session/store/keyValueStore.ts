import type { KeyValueStore } from "./repositories";
import type { SqlDatabase } from "./sqlDatabase";

export function databaseKeyValueStore(db: SqlDatabase): KeyValueStore {
  return {
    async getItem(key) {
      const rows = await db.select<{ value: string }>("SELECT value FROM kv WHERE key = $1", [key]);
      return rows.length > 0 ? rows[0].value : null;
    },
    async setItem(key, value) {
      await db.execute("INSERT INTO kv (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", [
        key,
        value,
      ]);
    },
    async removeItem(key) {
      await db.execute("DELETE FROM kv WHERE key = $1", [key]);
    },
  };
}

export function memoryKeyValueStore(): KeyValueStore {
  const entries = new Map<string, string>();
  return {
    getItem: async (key) => entries.get(key) ?? null,
    setItem: async (key, value) => {
      entries.set(key, value);
    },
    removeItem: async (key) => {
      entries.delete(key);
    },
  };
}
