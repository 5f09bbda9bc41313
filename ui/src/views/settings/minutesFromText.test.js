import { minutesFromText } from "./minutesFromText";
describe("minutes from a number field", () => {
    it.each([
        ["5", 5],
        ["90", 90],
        ["0", 0],
        ["2.5", 2.5],
        ["", null],
        ["  ", null],
        ["abc", null],
        ["Infinity", null],
    ])("%j gives %s", (text, minutes) => {
        expect(minutesFromText(text)).toBe(minutes);
    });
});
