import { ENVIRONMENT_IDS, type Environment } from "../rules/environments";
import { rulesToPolicyLists } from "../rules/policyLists";
import type { Rule } from "../rules/rule";
import type { BlockCounts } from "./FocusModePicker";

/** Per environment, how many sites and applications its rules would block. */
export function blockCounts(rules: readonly Rule[]): Record<Environment, BlockCounts> {
  return Object.fromEntries(
    ENVIRONMENT_IDS.map((environment) => {
      const lists = rulesToPolicyLists(rules, environment);
      return [environment, { sites: lists.domains.length, apps: lists.apps.length }];
    }),
  ) as Record<Environment, BlockCounts>;
}

export function blocksSomething(counts: BlockCounts): boolean {
  return counts.sites > 0 || counts.apps > 0;
}
