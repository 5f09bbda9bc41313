import { countedLifts, forgivenLifts, liftLabel } from "../session/lifts";
import { parseTimestamp } from "../session/timestamps";
import { clockDuration, timeOfDay, wholeSeconds } from "./formats";
export function buildTimeline(record) {
    const startMs = parseTimestamp(record.startedAtUtc);
    const entries = record.lifts
        .map((lift) => ({ lift, atMs: parseTimestamp(lift.atUtc) }))
        .filter((item) => item.atMs !== null)
        .sort((a, b) => a.atMs - b.atMs)
        .map(({ lift, atMs }) => {
        const awaySec = wholeSeconds(lift.durationSec);
        return {
            atMs,
            offset: startMs === null ? "" : clockDuration((atMs - startMs) / 1000),
            at: timeOfDay(atMs),
            cause: liftLabel(lift),
            away: awaySec > 0 ? `away for ${clockDuration(awaySec)}` : null,
            graced: lift.graced === true,
        };
    });
    return {
        counted: countedLifts(record.lifts),
        forgiven: forgivenLifts(record.lifts),
        timeAwaySec: record.lifts.reduce((sum, lift) => sum + wholeSeconds(lift.durationSec), 0),
        entries,
    };
}
/** The icon that stands for an interruption's cause. */
export function causeIcon(cause) {
    if (cause === "Phone call" || cause === "Picked up the phone")
        return "phone";
    if (cause === "Paused by you")
        return "pause";
    if (cause === "No activity on the computer")
        return "clock";
    if (cause.startsWith("Went past"))
        return "alert";
    return "laptop";
}
