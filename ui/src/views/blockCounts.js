import { ENVIRONMENT_IDS } from "../rules/environments";
import { rulesToPolicyLists } from "../rules/policyLists";
/** Per environment, how many sites and applications its rules would block. */
export function blockCounts(rules) {
    return Object.fromEntries(ENVIRONMENT_IDS.map((environment) => {
        const lists = rulesToPolicyLists(rules, environment);
        return [environment, { sites: lists.domains.length, apps: lists.apps.length }];
    }));
}
export function blocksSomething(counts) {
    return counts.sites > 0 || counts.apps > 0;
}
