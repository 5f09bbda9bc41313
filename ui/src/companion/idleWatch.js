export function idleWatch(thresholdSec) {
    return { thresholdSec, idle: null };
}
export function resetIdleWatch(watch) {
    return { ...watch, idle: null };
}
/**
 * Compares one idle reading with the last: going idle signals "screen_off" back when the input
 * stopped, input coming back signals "screen_on" now; the first sample after a reset only records.
 */
export function sampleIdle(watch, idleSec, atMs) {
    const idle = idleSec >= watch.thresholdSec;
    const next = { ...watch, idle };
    if (watch.idle === null || watch.idle === idle)
        return { watch: next, signal: null };
    return { watch: next, signal: idle ? { kind: "screen_off", atMs: atMs - idleSec * 1000 } : { kind: "screen_on", atMs } };
}
