import { bench, describe } from "vitest";
import { classifyWindow } from "./classification";
import { ENVIRONMENT_IDS } from "./environments";
import { rulesToPolicyLists } from "./policyLists";
import { makeRule } from "./rule";
function manyRules(count) {
    return Array.from({ length: count }, (_, i) => makeRule(ENVIRONMENT_IDS[i % 4], i % 5 === 0 ? "allow" : "block", i % 7 === 0 ? `site${i}.com` : `brand ${i}*app`));
}
const rules50 = manyRules(50);
const rules500 = manyRules(500);
const window = { app: "Firefox", title: "Reading the news - brand 77 web app" };
// Goal: under 0.2 ms per call with 500 rules; the 50-rule runs are the reference.
describe("rules", () => {
    bench("classifyWindow, 50 rules, allow-only", () => {
        classifyWindow(rules50, "deep", window, true);
    });
    bench("classifyWindow, 500 rules, allow-only", () => {
        classifyWindow(rules500, "deep", window, true);
    });
    bench("rulesToPolicyLists, 50 rules", () => {
        rulesToPolicyLists(rules50);
    });
    bench("rulesToPolicyLists, 500 rules", () => {
        rulesToPolicyLists(rules500);
    });
});
