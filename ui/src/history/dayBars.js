import { shortDuration } from "./formats";
export const DAY_CHART = { width: 320, height: 144, plot: 120, barWidth: 20, shortestBar: 6, flatMark: 2 };
const SCALE_HEADROOM = 1.15;
/** The bars of the week's chart, scaled so the largest day reaches 1/1.15 of the plot. */
export function dayBars(days) {
    const scaleTop = SCALE_HEADROOM * Math.max(1, ...days.map((day) => day.deepWorkSec));
    const column = DAY_CHART.width / 7;
    return days.map((day, index) => {
        const flat = !(day.deepWorkSec > 0);
        return {
            label: day.label,
            centreX: column * index + column / 2,
            height: flat ? DAY_CHART.flatMark : Math.max(DAY_CHART.shortestBar, (day.deepWorkSec / scaleTop) * DAY_CHART.plot),
            flat,
        };
    });
}
/** "Mon 1h 5m, Tue 0m, …" */
export function dayBarsText(days) {
    return days.map((day) => `${day.label} ${shortDuration(day.deepWorkSec)}`).join(", ");
}
