import { patternMatchesLowerCased, patternSpecificity } from "./patterns";
import { isShellWindow } from "./shellWindows";
/**
 * The rule of `environment` that decides about `window`: the most specific match, and on equal
 * specificity an allow rule over a block rule; otherwise the earliest in list order.
 */
export function bestMatchingRule(rules, environment, window) {
    if (!window)
        return null;
    const app = (window.app ?? "").toLowerCase();
    const title = (window.title ?? "").toLowerCase();
    let kept = null;
    for (const rule of rules) {
        if (rule.environment !== environment)
            continue;
        const field = patternMatchesLowerCased(rule.pattern, app)
            ? "app"
            : patternMatchesLowerCased(rule.pattern, title)
                ? "title"
                : null;
        if (field === null)
            continue;
        const candidate = { rule, specificity: patternSpecificity(rule.pattern), field };
        if (kept === null ||
            candidate.specificity > kept.specificity ||
            (candidate.specificity === kept.specificity && rule.kind === "allow" && kept.rule.kind === "block")) {
            kept = candidate;
        }
    }
    return kept;
}
/**
 * Whether `window` is a distraction in `environment`. In allow-only mode a matching block rule
 * wins over any allow rule, and every window no rule allows is blocked, shell windows excepted.
 */
export function classifyWindow(rules, environment, window, allowOnly = false) {
    if (allowOnly) {
        const blockRules = rules.filter((rule) => rule.kind === "block");
        if (bestMatchingRule(blockRules, environment, window))
            return "blocked";
    }
    const match = bestMatchingRule(rules, environment, window);
    if (match)
        return match.rule.kind === "block" ? "blocked" : "allowed";
    if (allowOnly && window && !isShellWindow(window))
        return "blocked";
    return "neutral";
}
/** The block rule's pattern to show on the block screen for `window`, if a block rule decides it. */
export function interstitialPattern(rules, environment, window) {
    const match = bestMatchingRule(rules, environment, window);
    return match && match.rule.kind === "block" ? match.rule.pattern : null;
}
