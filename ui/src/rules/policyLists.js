import { DOMAIN_ALIASES } from "./domainAliases";
import { trimWhiteSpace } from "./unicodeText";
const BARE_DOMAIN = /^[a-z0-9.-]*\.[a-z]{2,}$/;
/**
 * The application names and web domains that the block rules of `environment` (of every
 * environment when none is given) stand for, each list in rule order without repeats.
 */
export function rulesToPolicyLists(rules, environment) {
    const apps = new Set();
    const domains = new Set();
    for (const rule of rules) {
        if (rule.kind !== "block")
            continue;
        if (environment && rule.environment !== environment)
            continue;
        const name = trimWhiteSpace(rule.pattern.replace(/\*/g, "")).toLowerCase();
        if (name.length < 2)
            continue;
        if (name.endsWith(".exe")) {
            apps.add(name.slice(0, -4));
            continue;
        }
        const aliases = DOMAIN_ALIASES.get(name);
        if (!aliases && BARE_DOMAIN.test(name)) {
            domains.add(name.replace(/^www\./, ""));
            continue;
        }
        const words = name.replace(/[^a-z0-9 ]/g, "").trim();
        if (words.length >= 2) {
            apps.add(words);
            if (words.includes(" "))
                apps.add(words.replace(/ /g, ""));
        }
        if (aliases) {
            for (const domain of aliases)
                domains.add(domain);
        }
        else if (words !== "" && !words.includes(" ")) {
            domains.add(`${words}.com`);
        }
    }
    return { apps: [...apps], domains: [...domains] };
}
