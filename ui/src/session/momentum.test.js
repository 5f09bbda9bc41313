// @vitest-environment node
import { advanceStretch, reduceTrace } from "./momentum";
describe("advanceStretch", () => {
    it.each([
        ["one second after an interruption", 0, 0, 1000, 1, 0.28 + (1 / 150) * 0.72],
        ["reaching the ceiling after 150 s", 149, 0, 1000, 150, 1],
        ["staying at the ceiling", 400, 0, 1000, 401, 1],
        ["a long gap adds at most 5 s", 10, 0, 60_000, 15, 0.28 + (15 / 150) * 0.72],
        ["half a second", 0, 0, 500, 0.5, 0.28 + (0.5 / 150) * 0.72],
    ])("%s", (_name, stretch, previous, now, expectedStretch, expectedSample) => {
        const result = advanceStretch(stretch, previous, now);
        expect(result.stretchSec).toBeCloseTo(expectedStretch, 10);
        expect(result.sample).toBeCloseTo(expectedSample, 10);
    });
    it.each([
        ["the time did not move", 1000, 1000],
        ["the time went backwards", 2000, 1000],
    ])("adds nothing when %s", (_name, previous, now) => {
        expect(advanceStretch(12, previous, now)).toEqual({ stretchSec: 12, sample: null });
    });
});
describe("reduceTrace", () => {
    const trace = (length) => Array.from({ length }, (_, i) => i);
    it("keeps a trace of 120 or fewer whole", () => {
        expect(reduceTrace(trace(120))).toEqual(trace(120));
        expect(reduceTrace([])).toEqual([]);
    });
    it("drops exactly one sample of 121, never the first or the last", () => {
        const reduced = reduceTrace(trace(121));
        expect(reduced).toHaveLength(120);
        expect(reduced[0]).toBe(0);
        expect(reduced[119]).toBe(120);
        expect(new Set(reduced).size).toBe(120);
    });
    it("spreads samples evenly over a long trace", () => {
        expect(reduceTrace(trace(10), 4)).toEqual([0, 3, 6, 9]);
        expect(reduceTrace(trace(3600))).toHaveLength(120);
        expect(reduceTrace(trace(3600)).at(-1)).toBe(3599);
    });
});
