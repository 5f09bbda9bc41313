// @vitest-environment node
import { mosaicFor, mosaicOfHistory, starCorners, tileCentre, tileGradient } from "./mosaic";
import { sessionRecord } from "./testSupport";
describe("the mosaic", () => {
    it.each([
        [0, 1, 0],
        [1, 1, 1],
        [34, 1, 34],
        [35, 1, 35],
        [36, 2, 1],
        [70, 2, 35],
        [71, 3, 1],
    ])("%s finished sessions fill mosaic %s with %s tiles", (count, number, filled) => {
        expect(mosaicFor(count)).toEqual({ number, filled });
    });
    it("counts only sessions that ran to their end, in any week", () => {
        const history = [
            sessionRecord({ status: "completed", startedAtUtc: "2024-01-01T10:00:00.000Z" }),
            sessionRecord({ status: "completed" }),
            sessionRecord({ status: "ended_early" }),
            sessionRecord({ status: "interrupted" }),
        ];
        expect(mosaicOfHistory(history)).toEqual({ number: 1, filled: 2 });
    });
    it.each([
        [0, 0],
        [1, 1],
        [6, 0],
        [7, 2],
        [8, 3],
        [34, 2],
    ])("tile %s takes gradient %s", (tile, gradient) => {
        expect(tileGradient(tile)).toBe(gradient);
    });
});
describe("the tile grid", () => {
    it.each([
        [0, 23, 23],
        [6, 299, 23],
        [7, 23, 69],
        [34, 299, 207],
    ])("tile %s is centred at (%s, %s)", (index, x, y) => {
        expect(tileCentre(index)).toEqual({ x, y });
    });
    it("draws a sixteen-pointed star starting straight up", () => {
        const corners = starCorners(23, 23, 21.5);
        expect(corners).toHaveLength(32);
        expect(corners[0][0]).toBeCloseTo(23, 10);
        expect(corners[0][1]).toBeCloseTo(1.5, 10);
        expect(Math.hypot(corners[1][0] - 23, corners[1][1] - 23)).toBeCloseTo(21.5 * 0.765, 10);
        expect(corners[16][1]).toBeCloseTo(44.5, 10);
    });
});
