import { idleMinutesHint, minutesFromText } from "./minutesFromText";

describe("idle minutes from a number field", () => {
  it.each([
    ["5", 5],
    ["1", 1],
    ["90", 90],
    ["120", 120],
    ["121", null],
    ["999", null],
    ["0", null],
    ["-3", null],
    ["2.5", null],
    ["", null],
    ["  ", null],
    ["abc", null],
    ["Infinity", null],
  ])("%j gives %s", (text, minutes) => {
    expect(minutesFromText(text)).toBe(minutes);
  });

  it("says which minutes it takes and what stays meanwhile", () => {
    expect(idleMinutesHint(7)).toBe("Enter whole minutes from 1 to 120. It stays at 7 until then.");
  });
});
