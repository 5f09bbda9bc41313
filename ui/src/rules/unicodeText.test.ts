// @vitest-environment node
import { trimWhiteSpace } from "./unicodeText";

describe("trimWhiteSpace", () => {
  it("removes exactly the Unicode white space characters", () => {
    const whiteSpace = Array.from({ length: 0x3001 }, (_, code) => String.fromCharCode(code)).filter((c) =>
      /\p{White_Space}/u.test(c),
    );
    expect(whiteSpace).toHaveLength(25);
    for (const character of whiteSpace) expect(trimWhiteSpace(`${character}x${character}`)).toBe("x");
  });

  it.each([
    ["", ""],
    ["  ", ""],
    ["\ufeffx", "\ufeffx"],
    ["a b", "a b"],
    ["\u0085 a b\u3000", "a b"],
  ])("%j becomes %j", (text, expected) => {
    expect(trimWhiteSpace(text)).toBe(expected);
  });
});
