import { insideShell } from "../../bridge/insideShell";
import { Database } from "../../bridge/shell/sql";
import { databaseKeyValueStore, memoryKeyValueStore } from "./keyValueStore";
import { databaseRuleRepository, memoryRuleRepository } from "./ruleRepository";
import { databaseSessionRepository, memorySessionRepository } from "./sessionRepository";
export const DATABASE_URL = "sqlite:calmora.db";
function memoryStore(failure) {
    return { sessions: memorySessionRepository(), rules: memoryRuleRepository(), storage: memoryKeyValueStore(), failure };
}
/**
 * Opens the stores over the database `load` gives, probing it first; without a loader, or when
 * opening or probing fails, the stores live in memory and `failure` says why.
 */
export async function openLocalStoreWith(load) {
    if (!load)
        return memoryStore(null);
    try {
        const db = await load();
        await db.select("SELECT 1");
        return {
            sessions: databaseSessionRepository(db),
            rules: databaseRuleRepository(db),
            storage: databaseKeyValueStore(db),
            failure: null,
        };
    }
    catch (error) {
        return memoryStore(error instanceof Error ? error.message : String(error));
    }
}
let opened;
/**
 * The local store of this process, opened on first use: the database inside the desktop shell,
 * memory in a plain browser. Every later call shares the first open, successful or not.
 */
export function openLocalStore() {
    opened ??= openLocalStoreWith(insideShell ? () => Database.load(DATABASE_URL) : null);
    return opened;
}
