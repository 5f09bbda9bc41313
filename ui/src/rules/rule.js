import { patternSpecificity } from "./patterns";
import { trimWhiteSpace } from "./unicodeText";
/** Storage may hold other kinds; anything that is not "allow" blocks. */
export function ruleKindOf(value) {
    return value === "allow" ? "allow" : "block";
}
export function ruleId(environment, kind, pattern) {
    return `${environment}:${kind}:${trimWhiteSpace(pattern).toLowerCase()}`;
}
/** The rule for what the user typed, or null when the pattern is blank or only asterisks. */
export function makeRule(environment, kind, pattern) {
    const trimmed = trimWhiteSpace(pattern);
    if (trimmed === "" || patternSpecificity(trimmed) === 0)
        return null;
    return { id: ruleId(environment, kind, trimmed), environment, kind, pattern: trimmed };
}
