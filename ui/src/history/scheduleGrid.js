import { localClockHours, localMidnight } from "./localCalendar";
/** A block wider than this share of its row shows its environment's name inside. */
const LABEL_MIN_FRACTION = 0.09;
export function blockPlacement(segment, axisStartHours) {
    const hours = 24 - axisStartHours;
    const width = (segment.endHours - segment.startHours) / hours;
    return { left: (segment.startHours - axisStartHours) / hours, width, showsLabel: width > LABEL_MIN_FRACTION };
}
/** Where the current time sits on the row of the day of `todayMs`, or null off that row's axis. */
export function nowMarker(nowMs, todayMs, axisStartHours) {
    if (nowMs < localMidnight(todayMs) || nowMs >= localMidnight(todayMs, 1))
        return null;
    const hours = localClockHours(nowMs);
    if (hours < axisStartHours)
        return null;
    return (hours - axisStartHours) / (24 - axisStartHours);
}
/** "06", "09", … "24" from the axis start. */
export function hourLabels(axisStartHours) {
    const labels = [];
    for (let hour = axisStartHours; hour <= 24; hour += 3)
        labels.push(String(hour).padStart(2, "0"));
    return labels;
}
