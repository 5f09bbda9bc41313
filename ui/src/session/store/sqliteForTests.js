import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import BetterSqlite3 from "better-sqlite3";
/**
 * The schema file that the native SQL plugin embeds as its migration. Resolved as a path: under jsdom a
 * relative URL does not resolve against a file URL.
 */
const SCHEMA_FILE = join(dirname(fileURLToPath(import.meta.url)), "../../../../src/shell/schema/001_sessions_kv_rules.sql");
/** The plugin's positional values as better-sqlite3 binds $1…$n: by the name after the "$". */
function parameters(values) {
    return Object.fromEntries(values.map((value, index) => [String(index + 1), value]));
}
/**
 * A real SQLite database file with the application's schema, behind the same execute/select
 * interface as the shell's SQL plugin (TEXT, INTEGER, REAL and NULL come back as text, number and null).
 */
export function openSqliteTestDatabase() {
    const folder = mkdtempSync(join(tmpdir(), "calmora-store-"));
    const raw = new BetterSqlite3(join(folder, "calmora.db"));
    raw.exec(readFileSync(SCHEMA_FILE, "utf8"));
    return {
        raw,
        async execute(query, values = []) {
            const result = raw.prepare(query).run(parameters(values));
            return { rowsAffected: result.changes, lastInsertId: Number(result.lastInsertRowid) };
        },
        async select(query, values = []) {
            return raw.prepare(query).all(parameters(values));
        },
        dispose() {
            if (raw.open)
                raw.close();
            rmSync(folder, { recursive: true, force: true });
        },
    };
}
