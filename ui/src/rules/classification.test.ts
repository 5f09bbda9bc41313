// @vitest-environment node
import { bestMatchingRule, classifyWindow, interstitialPattern } from "./classification";
import type { Environment } from "./environments";
import { makeRule, type Rule, type RuleKind, type WindowInfo } from "./rule";

function rule(environment: Environment, kind: RuleKind, pattern: string): Rule {
  const made = makeRule(environment, kind, pattern);
  if (!made) throw new Error(`no rule for ${pattern}`);
  return made;
}

const win = (app: string, title: string | null = null): WindowInfo => ({ app, title });

describe("bestMatchingRule", () => {
  it("answers none without a window or without a matching rule", () => {
    const rules = [rule("deep", "block", "youtube")];
    expect(bestMatchingRule(rules, "deep", null)).toBeNull();
    expect(bestMatchingRule(rules, "deep", win("Editor", "notes.txt"))).toBeNull();
  });

  it("prefers the application name over the title and reports the field", () => {
    const rules = [rule("deep", "block", "fire")];
    expect(bestMatchingRule(rules, "deep", win("Firefox", "fire safety"))?.field).toBe("app");
    expect(bestMatchingRule(rules, "deep", win("Chrome", "fire safety"))?.field).toBe("title");
  });

  it("keeps the more specific rule and, on a tie, the allow rule whatever the order", () => {
    const block = rule("deep", "block", "reddit");
    const allow = rule("deep", "allow", "reddit");
    const window = win("Firefox", "reddit - r/cpp");
    expect(bestMatchingRule([block, allow], "deep", window)?.rule).toBe(allow);
    expect(bestMatchingRule([allow, block], "deep", window)?.rule).toBe(allow);

    const first = rule("deep", "block", "redd");
    const second = rule("deep", "block", "ddit");
    expect(bestMatchingRule([first, second], "deep", window)?.rule).toBe(first);
    expect(bestMatchingRule([first, second], "deep", window)?.specificity).toBe(4);
  });
});

describe("classifyWindow", () => {
  const musicRules = [rule("deep", "block", "youtube"), rule("deep", "allow", "youtube music")];
  const allowOnlyRules = [rule("rapid", "block", "reddit"), rule("rapid", "allow", "firefox")];

  it.each<[string, Rule[], Environment, WindowInfo | null, boolean, string]>([
    ["the more specific allow rule wins", musicRules, "deep", win("Chrome", "YouTube Music"), false, "allowed"],
    ["the block rule alone matches", musicRules, "deep", win("Chrome", "YouTube"), false, "blocked"],
    ["a rule of another environment never counts", musicRules, "creative", win("Chrome", "YouTube"), false, "neutral"],
    ["no rule matches", musicRules, "deep", win("Editor", "main.cpp"), false, "neutral"],
    ["no window", musicRules, "deep", null, false, "neutral"],
    ["no window in allow-only mode", allowOnlyRules, "rapid", null, true, "neutral"],
    [
      "allow-only: a block rule beats an allow rule",
      allowOnlyRules,
      "rapid",
      win("Firefox", "reddit: the front page"),
      true,
      "blocked",
    ],
    ["allow-only: an allowed app on another site", allowOnlyRules, "rapid", win("Firefox", "cppreference.com"), true, "allowed"],
    ["allow-only: an app no rule allows", allowOnlyRules, "rapid", win("Notepad", "todo.txt"), true, "blocked"],
    ["allow-only: the file explorer", allowOnlyRules, "rapid", win("Explorer.EXE", "Downloads"), true, "neutral"],
    ["allow-only: the task manager", allowOnlyRules, "rapid", win("Task Manager", "Task Manager"), true, "neutral"],
    ["allow-only: this program", allowOnlyRules, "rapid", win("Calmora", "Calmora"), true, "neutral"],
    ["allow-only: a window without an application name", allowOnlyRules, "rapid", win("  ", "untitled"), true, "neutral"],
    [
      "without allow-only the block rule loses to the allow rule",
      allowOnlyRules,
      "rapid",
      win("Firefox", "reddit"),
      false,
      "allowed",
    ],
    ["a* matches every window with an a", [rule("deep", "block", "a*")], "deep", win("Slack", null), false, "blocked"],
    ["a* leaves a window without an a alone", [rule("deep", "block", "a*")], "deep", win("Xterm", "zsh"), false, "neutral"],
  ])("%s", (_name, rules, environment, window, allowOnly, expected) => {
    expect(classifyWindow(rules, environment, window, allowOnly)).toBe(expected);
  });
});

describe("interstitialPattern", () => {
  it("names the deciding block rule's pattern, and nothing when an allow rule decides", () => {
    const rules = [rule("deep", "block", "YouTube"), rule("deep", "allow", "youtube music")];
    expect(interstitialPattern(rules, "deep", win("Chrome", "YouTube - Home"))).toBe("YouTube");
    expect(interstitialPattern(rules, "deep", win("Chrome", "YouTube Music"))).toBeNull();
    expect(interstitialPattern(rules, "deep", win("Notepad", "x"))).toBeNull();
  });
});
