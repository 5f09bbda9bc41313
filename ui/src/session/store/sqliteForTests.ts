import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import BetterSqlite3 from "better-sqlite3";
import type { ExecuteResult, SqlValue } from "../../bridge/shell/sql";
import type { SqlDatabase } from "./sqlDatabase";

/**
 * The schema file that the native SQL plugin embeds as its migration. Resolved as a path: under jsdom a
 * relative URL does not resolve against a file URL.
 */
const SCHEMA_FILE = join(dirname(fileURLToPath(import.meta.url)), "../../../../src/shell/schema/001_sessions_kv_rules.sql");

export interface SqliteTestDatabase extends SqlDatabase {
  /** The connection itself, for looking at and planting rows behind the repositories' back. */
  readonly raw: BetterSqlite3.Database;
  /** Closes the connection and deletes the database file. */
  dispose(): void;
}

/** The plugin's positional values as better-sqlite3 binds $1…$n: by the name after the "$". */
function parameters(values: SqlValue[]): Record<string, SqlValue> {
  return Object.fromEntries(values.map((value, index) => [String(index + 1), value]));
}

/**
 * A real SQLite database file with the application's schema, behind the same execute/select
 * interface as the shell's SQL plugin (TEXT, INTEGER, REAL and NULL come back as text, number and null).
 */
export function openSqliteTestDatabase(): SqliteTestDatabase {
  const folder = mkdtempSync(join(tmpdir(), "calmora-store-"));
  const raw = new BetterSqlite3(join(folder, "calmora.db"));
  raw.exec(readFileSync(SCHEMA_FILE, "utf8"));
  return {
    raw,
    async execute(query: string, values: SqlValue[] = []): Promise<ExecuteResult> {
      const result = raw.prepare(query).run(parameters(values));
      return { rowsAffected: result.changes, lastInsertId: Number(result.lastInsertRowid) };
    },
    async select<T>(query: string, values: SqlValue[] = []): Promise<T[]> {
      return raw.prepare(query).all(parameters(values)) as T[];
    },
    dispose() {
      if (raw.open) raw.close();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
