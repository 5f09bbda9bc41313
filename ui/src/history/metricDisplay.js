import { shortDuration } from "./formats";
function sessionCount(count) {
    return `${count} session${count === 1 ? "" : "s"}`;
}
export function metricDisplay(result, showValue = String) {
    switch (result.state) {
        case "ready":
            return {
                main: showValue(result.value),
                secondary: result.confidence === "partial"
                    ? `${sessionCount(result.sampleSize)} · mixed enforcement`
                    : sessionCount(result.sampleSize),
            };
        case "insufficient":
            return { main: "—", secondary: `${result.reason} (${result.have} of ${result.needed})` };
        case "unavailable":
            return { main: "—", secondary: result.reason };
    }
}
/** Deep-work hours shown as a short duration. */
export function deepWorkDisplay(result) {
    return metricDisplay(result, (hours) => shortDuration(Math.round(hours * 3600)));
}
