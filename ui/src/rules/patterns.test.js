// @vitest-environment node
import { patternMatches, patternSpecificity } from "./patterns";
describe("patternSpecificity", () => {
    it.each([
        ["youtube", 7],
        ["  youtube  ", 7],
        ["*", 0],
        [" *a* ", 1],
        [" * * ", 0],
        ["a*", 1],
        ["*tube*", 4],
        ["épée", 4],
        ["😀", 2],
        ["\u00a0x\u3000", 1],
        ["\u0085youtube\u2028", 7],
        ["\ufeffx", 2],
    ])("%j has specificity %i", (pattern, expected) => {
        expect(patternSpecificity(pattern)).toBe(expected);
    });
});
describe("patternMatches", () => {
    it.each([
        ["tube", "YouTube Music", true],
        ["you*be", "YouTube - Chrome", true],
        ["YOUTUBE", "youtube", true],
        ["  reddit ", "old.reddit.com", true],
        ["a*", "Slack", true],
        ["a*", "Notepad", true],
        ["a*", "Xterm", false],
        ["*", "anything", true],
        ["", "anything", false],
        ["   ", "anything", false],
        ["tube", "", false],
        ["tube", null, false],
        ["tube", undefined, false],
        ["c++", "Learning C++ today", true],
        ["c++", "Learning C today", false],
        ["what?", "what? now", true],
        ["what?", "wha now", false],
        ["(draft)", "Doc (draft) - Editor", true],
        ["(draft)", "Doc draft - Editor", false],
        ["a.b", "axb", false],
        ["[x]", "x", false],
        ["$5^2|x\\y", "cost $5^2|x\\y total", true],
        ["ÉCOLE", "école du soir", true],
        ["straße", "STRASSE", false],
    ])("%j in %j: %s", (pattern, text, expected) => {
        expect(patternMatches(pattern, text)).toBe(expected);
    });
});
describe("pattern characters", () => {
    const printable = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).filter((c) => c !== " " && c !== "*");
    it.each(printable)("%s matches itself literally and nothing else", (character) => {
        expect(patternMatches(`a${character}b`, `xx a${character}b yy`)).toBe(true);
        expect(patternMatches(`a${character}b`, character === "~" ? "a_b" : "a~b")).toBe(false);
    });
});
describe("patterns with many asterisks", () => {
    it("decide quickly on a long title", () => {
        const title = "a".repeat(5000);
        expect(patternMatches("a*a*a*a*a*a*a*a*a*a*a*b", title)).toBe(false);
        expect(patternMatches("a*a*a*a*a*a*a*a*a*a*a*a", title)).toBe(true);
    });
    it.each([
        ["you*be", "YouTube", true],
        ["be*you", "YouTube", false],
        ["tu*tu", "tutu", true],
        ["tu*tu", "tu", false],
        ["**", "x", true],
    ])("%j in %j: %s", (pattern, text, expected) => {
        expect(patternMatches(pattern, text)).toBe(expected);
    });
});
