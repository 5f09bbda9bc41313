// @vitest-environment node
import { randomId } from "./randomId";
import { parseTimestamp, timestampText } from "./timestamps";
describe("timestampText", () => {
    it.each([
        [Date.UTC(2025, 2, 4, 9, 5, 7, 250), "2025-03-04T09:05:07.250Z"],
        [Date.UTC(2025, 2, 4, 9, 5, 7, 250) + 0.9, "2025-03-04T09:05:07.250Z"],
        [0, "1970-01-01T00:00:00.000Z"],
        [-1, "1969-12-31T23:59:59.999Z"],
        [NaN, "1970-01-01T00:00:00.000Z"],
        [Infinity, "1970-01-01T00:00:00.000Z"],
        [8.64e15, "9999-12-31T23:59:59.999Z"],
        [-8.64e15, "0000-01-01T00:00:00.000Z"],
    ])("%d is %s", (ms, expected) => {
        expect(timestampText(ms)).toBe(expected);
        expect(timestampText(ms)).toHaveLength(24);
    });
    it("orders texts as it orders times", () => {
        const times = [Date.UTC(1999, 11, 31), Date.UTC(2000, 0, 1), Date.UTC(2025, 9, 1, 10)];
        const texts = times.map(timestampText);
        expect([...texts].sort()).toEqual(texts);
    });
});
describe("parseTimestamp", () => {
    it.each([
        ["2025-03-04T09:05:07.250Z", Date.UTC(2025, 2, 4, 9, 5, 7, 250)],
        ["yesterday", null],
        [42, null],
        [null, null],
    ])("%j is %j", (text, expected) => {
        expect(parseTimestamp(text)).toBe(expected);
    });
});
describe("randomId", () => {
    it("is 32 lower-case hexadecimal characters, different every time", () => {
        const ids = Array.from({ length: 50 }, randomId);
        for (const id of ids)
            expect(id).toMatch(/^[0-9a-f]{32}$/);
        expect(new Set(ids).size).toBe(50);
    });
});
