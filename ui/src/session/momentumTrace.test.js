// @vitest-environment node
import { appendSample, EMPTY_TRACE, traceFrom } from "./momentumTrace";
describe("momentum trace", () => {
    it("answers a new trace on every append and leaves the old one as it was", () => {
        const one = appendSample(EMPTY_TRACE, 0.3);
        const two = appendSample(one, 0.4);
        expect(two).not.toBe(one);
        expect(Array.from(one)).toEqual([0.3]);
        expect(Array.from(two)).toEqual([0.3, 0.4]);
        expect(EMPTY_TRACE).toHaveLength(0);
    });
    it("keeps branches apart when an older trace is appended to again", () => {
        const base = traceFrom([0.3, 0.4]);
        const left = appendSample(base, 0.5);
        const right = appendSample(base, 0.9);
        const leftLonger = appendSample(left, 0.6);
        expect(Array.from(base)).toEqual([0.3, 0.4]);
        expect(Array.from(left)).toEqual([0.3, 0.4, 0.5]);
        expect(Array.from(right)).toEqual([0.3, 0.4, 0.9]);
        expect(Array.from(leftLonger)).toEqual([0.3, 0.4, 0.5, 0.6]);
    });
    it("grows past its first buffer without losing samples", () => {
        const samples = Array.from({ length: 1000 }, (_, i) => i / 1000);
        const trace = traceFrom(samples);
        expect(Array.from(trace)).toEqual(samples);
        expect(Array.from(appendSample(trace.subarray(1, 3), 7))).toEqual([0.001, 0.002, 7]);
    });
});
