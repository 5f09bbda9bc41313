// @vitest-environment node
import { dayBars, dayBarsText } from "./dayBars";
const LABELS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"];
function week(seconds) {
    return seconds.map((deepWorkSec, index) => ({
        date: `2025-03-0${3 + index}`,
        label: LABELS[index],
        sessions: deepWorkSec > 0 ? 1 : 0,
        deepWorkSec,
        ffi: null,
    }));
}
describe("the bars of the week's chart", () => {
    it("scales to 1.15 times the largest day with a floor of 6 and flat marks for empty days", () => {
        const bars = dayBars(week([3600, 0, 1800, 10, 0, 0, 0]));
        expect(bars[0].height).toBeCloseTo(120 / 1.15, 10);
        expect(bars[2].height).toBeCloseTo(60 / 1.15, 10);
        expect(bars[3].height).toBe(6);
        expect(bars[1]).toMatchObject({ height: 2, flat: true, label: "Tue" });
        bars.forEach((bar, index) => expect(bar.centreX).toBeCloseTo((320 / 7) * (index + 0.5), 10));
    });
    it("has only flat marks for an empty week", () => {
        expect(dayBars(week([0, 0, 0, 0, 0, 0, 0])).every((bar) => bar.flat && bar.height === 2)).toBe(true);
    });
    it("reads as each day's deep work", () => {
        expect(dayBarsText(week([3900, 0, 1500, 0, 0, 0, 60]))).toBe("Mon 1h 5m, Tue 0m, Wed 25m, Thu 0m, Fri 0m, Sat 0m, Sun 1m");
    });
});
