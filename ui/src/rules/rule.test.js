// @vitest-environment node
import { makeRule, ruleKindOf } from "./rule";
import { isShellWindow } from "./shellWindows";
import { environmentInfo } from "./environments";
describe("makeRule", () => {
    it.each([
        ["deep", "block", "  YouTube  ", { id: "deep:block:youtube", pattern: "YouTube" }],
        ["deep", "block", "*Tube*", { id: "deep:block:*tube*", pattern: "*Tube*" }],
        ["rapid", "allow", "Firefox", { id: "rapid:allow:firefox", pattern: "Firefox" }],
    ])("%s %s %j", (environment, kind, pattern, expected) => {
        expect(makeRule(environment, kind, pattern)).toEqual({ environment, kind, ...expected });
    });
    it.each(["", "   ", "*", " * ** * ", "\u0085*\u3000"])("refuses %j", (pattern) => {
        expect(makeRule("deep", "block", pattern)).toBeNull();
    });
});
describe("ruleKindOf", () => {
    it.each([
        ["allow", "allow"],
        ["block", "block"],
        ["ALLOW", "block"],
        [null, "block"],
    ])("%j reads as %s", (stored, expected) => {
        expect(ruleKindOf(stored)).toBe(expected);
    });
});
describe("isShellWindow", () => {
    it.each([
        ["explorer.exe", true],
        ["  Explorer.EXE ", true],
        ["Windows Explorer", true],
        ["calmora-desktop", true],
        ["Calmora", true],
        ["", true],
        ["taskmgr.exe.exe", false],
        ["Firefox", false],
        ["explorer2", false],
    ])("%j: %s", (app, expected) => {
        expect(isShellWindow({ app, title: null })).toBe(expected);
    });
});
describe("environmentInfo", () => {
    it("shows unknown environments as deep", () => {
        expect(environmentInfo("learning").label).toBe("Learning");
        expect(environmentInfo("mars").id).toBe("deep");
    });
});
