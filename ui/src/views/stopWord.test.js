import { matchesStopWord } from "./stopWord";
describe("the firm dialog's word", () => {
    it.each([
        ["stop", true],
        ["  STOP  ", true],
        ["\tStop\n", true],
        ["stop!", false],
        ["st op", false],
        ["sto", false],
        ["", false],
    ])("%j matches: %s", (typed, matches) => {
        expect(matchesStopWord(typed)).toBe(matches);
    });
});
