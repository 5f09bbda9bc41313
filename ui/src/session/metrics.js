import { countedLifts } from "./lifts";
import { score } from "./score";
const FEWEST_FOR_AVERAGE = 3;
const CONSISTENCY_SESSIONS = 5;
const HIGH_CONSISTENCY_SPREAD = 5;
const MODERATE_CONSISTENCY_SPREAD = 12;
/** Deep-work seconds of a stored session, recomputed from its times and counted lifts. */
export function deepWorkSecOf(session) {
    return score(session.totalSec, session.pausedSec, countedLifts(session.lifts)).deepWorkSec;
}
export function isScored(session) {
    return session.ffi !== null;
}
function mixesEnforcement(sessions) {
    return new Set(sessions.map((session) => session.enforcement).filter((value) => value)).size > 1;
}
function hasDegradedSensor(sessions) {
    return sessions.some((session) => session.sensorDegraded);
}
function ready(value, sampleSize, partial) {
    return { state: "ready", value, confidence: partial ? "partial" : "measured", sampleSize };
}
/** Hours of deep work over a non-empty list of sessions, scored or not. */
export function deepWork(sessions) {
    const seconds = sessions.reduce((sum, session) => sum + deepWorkSecOf(session), 0);
    return ready(seconds / 3600, sessions.length, mixesEnforcement(sessions) || hasDegradedSensor(sessions));
}
export function averageScore(sessions) {
    const scored = sessions.filter(isScored);
    if (scored.length < FEWEST_FOR_AVERAGE) {
        return {
            state: "insufficient",
            needed: FEWEST_FOR_AVERAGE,
            have: scored.length,
            reason: "Not enough scored sessions this week",
        };
    }
    const mean = scored.reduce((sum, session) => sum + (session.ffi ?? 0), 0) / scored.length;
    return ready(Math.round(mean), scored.length, mixesEnforcement(scored));
}
/** This week's average minus last week's; it rests on, and is as sure as, last week's. */
export function scoreChange(thisWeek, previousWeek) {
    if (thisWeek.state !== "ready" || previousWeek.state !== "ready") {
        return { state: "unavailable", reason: "No comparable week before this one" };
    }
    return {
        state: "ready",
        value: thisWeek.value - previousWeek.value,
        confidence: previousWeek.confidence,
        sampleSize: previousWeek.sampleSize,
    };
}
/** How steady the last five scores of the list are, by their sample standard deviation. */
export function consistency(sessions) {
    const scored = sessions.filter(isScored);
    if (scored.length < CONSISTENCY_SESSIONS) {
        return { state: "insufficient", needed: CONSISTENCY_SESSIONS, have: scored.length, reason: "Building your baseline" };
    }
    const used = scored.slice(-CONSISTENCY_SESSIONS);
    const scores = used.map((session) => session.ffi ?? 0);
    const mean = scores.reduce((sum, value) => sum + value, 0) / scores.length;
    const variance = scores.reduce((sum, value) => sum + (value - mean) ** 2, 0) / (scores.length - 1);
    const spread = Math.sqrt(variance);
    const label = spread <= HIGH_CONSISTENCY_SPREAD ? "High" : spread <= MODERATE_CONSISTENCY_SPREAD ? "Moderate" : "Variable";
    return ready(label, CONSISTENCY_SESSIONS, mixesEnforcement(used) || hasDegradedSensor(used));
}
