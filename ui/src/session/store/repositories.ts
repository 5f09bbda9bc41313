import type { Environment } from "../../rules/environments";
import type { Rule, RuleKind } from "../../rules/rule";
import type { SessionRecord } from "../sessionRecord";

export interface SessionRepository {
  /** Whether saved sessions outlive the process. */
  readonly durable: boolean;
  save(record: SessionRecord): Promise<void>;
  /** The `count` most recent sessions by start, newest first. */
  recent(count: number): Promise<SessionRecord[]>;
  /** The sessions that started at `fromUtc` or later and before `toUtc` (timestamp texts), newest first. */
  startedBetween(fromUtc: string, toUtc: string): Promise<SessionRecord[]>;
  deleteAll(): Promise<void>;
}

export interface RuleRepository {
  all(): Promise<Rule[]>;
  /** The rule stored, or null when the pattern is blank or only asterisks. */
  add(environment: Environment, kind: RuleKind, pattern: string): Promise<Rule | null>;
  remove(id: string): Promise<void>;
}

export interface KeyValueStore {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
  removeItem(key: string): Promise<void>;
}

/** `recent`'s count: rounded down and not below 0; anything that is not a number gives 0. */
export function recentCount(count: number): number {
  return Number.isFinite(count) ? Math.max(0, Math.floor(count)) : 0;
}
