import type { Environment } from "./environments";
import { rulesToPolicyLists } from "./policyLists";
import type { Rule } from "./rule";

/** The word enforcement looks for in a tab title for a blocked domain: its second label from the right, if long enough. */
export function domainKeyword(domain: string): string | null {
  const labels = domain.split(".");
  const keyword = labels.length > 1 ? labels[labels.length - 2] : labels[0];
  return keyword.length >= 4 ? keyword : null;
}

/**
 * The block rule of `environment` behind something enforcement closed: the rule that yields the app `name`,
 * or a domain whose keyword is `matched` (a closed tab). Null when no rule can be named.
 */
export function patternOfClose(rules: readonly Rule[], environment: Environment, name: string, matched: string): string | null {
  for (const rule of rules) {
    if (rule.kind !== "block" || rule.environment !== environment) continue;
    const lists = rulesToPolicyLists([rule], environment);
    if (lists.apps.includes(name) || lists.apps.includes(matched)) return rule.pattern;
    if (lists.domains.some((domain) => domainKeyword(domain) === matched)) return rule.pattern;
  }
  return null;
}
