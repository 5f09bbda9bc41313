import type { Environment } from "./environments";
import { patternSpecificity } from "./patterns";
import { trimWhiteSpace } from "./unicodeText";

export type RuleKind = "block" | "allow";

export interface Rule {
  id: string;
  environment: Environment;
  kind: RuleKind;
  pattern: string;
}

/** The application and title a rule is matched against; a sensed foreground window fits. */
export interface WindowInfo {
  app: string;
  title: string | null;
}

/** Storage may hold other kinds; anything that is not "allow" blocks. */
export function ruleKindOf(value: unknown): RuleKind {
  return value === "allow" ? "allow" : "block";
}

export function ruleId(environment: Environment, kind: RuleKind, pattern: string): string {
  return `${environment}:${kind}:${trimWhiteSpace(pattern).toLowerCase()}`;
}

/** The rule for what the user typed, or null when the pattern is blank or only asterisks. */
export function makeRule(environment: Environment, kind: RuleKind, pattern: string): Rule | null {
  const trimmed = trimWhiteSpace(pattern);
  if (trimmed === "" || patternSpecificity(trimmed) === 0) return null;
  return { id: ruleId(environment, kind, trimmed), environment, kind, pattern: trimmed };
}
