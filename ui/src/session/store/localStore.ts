import { insideShell } from "../../bridge/insideShell";
import { Database } from "../../bridge/shell/sql";
import { databaseFindingRepository, memoryFindingRepository } from "./findingRepository";
import { databaseKeyValueStore, memoryKeyValueStore } from "./keyValueStore";
import type { FindingRepository, KeyValueStore, RuleRepository, SessionRepository } from "./repositories";
import { databaseRuleRepository, memoryRuleRepository } from "./ruleRepository";
import { databaseSessionRepository, memorySessionRepository } from "./sessionRepository";
import type { SqlDatabase } from "./sqlDatabase";
import { messageOf } from "../../messageOf";

export const DATABASE_URL = "sqlite:calmora.db";

export interface LocalStore {
  sessions: SessionRepository;
  findings: FindingRepository;
  rules: RuleRepository;
  storage: KeyValueStore;
  /** Why the database did not open; null when it did or when none was asked for. */
  failure: string | null;
}

function memoryStore(failure: string | null): LocalStore {
  return {
    sessions: memorySessionRepository(),
    findings: memoryFindingRepository(),
    rules: memoryRuleRepository(),
    storage: memoryKeyValueStore(),
    failure,
  };
}

/**
 * Opens the stores over the database `load` gives, probing it first; without a loader, or when
 * opening or probing fails, the stores live in memory and `failure` says why.
 */
export async function openLocalStoreWith(load: (() => Promise<SqlDatabase>) | null): Promise<LocalStore> {
  if (!load) return memoryStore(null);
  try {
    const db = await load();
    await db.select("SELECT 1");
    return {
      sessions: databaseSessionRepository(db),
      findings: databaseFindingRepository(db),
      rules: databaseRuleRepository(db),
      storage: databaseKeyValueStore(db),
      failure: null,
    };
  } catch (error) {
    return memoryStore(messageOf(error));
  }
}

let opened: Promise<LocalStore> | undefined;

/**
 * The local store of this process, opened on first use: the database inside the desktop shell,
 * memory in a plain browser. Every later call shares the first open, successful or not.
 */
export function openLocalStore(): Promise<LocalStore> {
  opened ??= openLocalStoreWith(insideShell ? () => Database.load(DATABASE_URL) : null);
  return opened;
}
