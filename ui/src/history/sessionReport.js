import { dayLabel, scoreText, shortDuration } from "./formats";
export const DEGRADED_SENSOR_NOTE = "The paired phone stopped reporting part way through, so pickups during that stretch are missing.";
export const NO_INTERRUPTIONS_TEXT = "Nothing interrupted this session.";
/** The line at the top of a session's report: when, what for, and how it ended. */
export function reportHeadline(record, nowMs) {
    return {
        day: dayLabel(record.startedAtUtc, nowMs),
        intention: record.intention,
        outcome: record.status === "completed" ? "completed" : "ended early",
    };
}
/** The report's figures; forgiven lifts and time away only when there are any. */
export function reportFacts(record, timeline) {
    const facts = [
        { caption: "FFI", value: scoreText(record.ffi) },
        { caption: "Focused", value: shortDuration(record.totalSec - record.pausedSec) },
        { caption: "Paused", value: shortDuration(record.pausedSec) },
        { caption: "Interruptions", value: String(timeline.counted) },
    ];
    if (timeline.forgiven > 0)
        facts.push({ caption: "Forgiven", value: String(timeline.forgiven) });
    if (timeline.timeAwaySec > 0)
        facts.push({ caption: "Time away", value: shortDuration(timeline.timeAwaySec) });
    return facts;
}
