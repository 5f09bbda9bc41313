/** Most momentum samples kept in a stored record. */
export const RECORD_MOMENTUM_SAMPLES = 120;
const LONGEST_STEP_SEC = 5;
const BASE_MOMENTUM = 0.28;
const CEILING_STRETCH_SEC = 150;
const MOMENTUM_FLOOR = 0.15;
const MOMENTUM_CEILING = 1;
/**
 * Advances the current uninterrupted stretch from `previousMs` to `nowMs`. One tick adds at most
 * 5 s, so a long gap (the computer slept) cannot fake a long stretch.
 */
export function advanceStretch(stretchSec, previousMs, nowMs) {
    const step = Math.min(LONGEST_STEP_SEC, Math.max(0, (nowMs - previousMs) / 1000));
    const stretch = stretchSec + step;
    if (!(step > 0))
        return { stretchSec: stretch, sample: null };
    const sample = BASE_MOMENTUM + (stretch / CEILING_STRETCH_SEC) * (MOMENTUM_CEILING - BASE_MOMENTUM);
    return { stretchSec: stretch, sample: Math.min(MOMENTUM_CEILING, Math.max(MOMENTUM_FLOOR, sample)) };
}
/** At most `count` samples spread evenly over the trace; the first and the last are always kept. */
export function reduceTrace(samples, count = RECORD_MOMENTUM_SAMPLES) {
    if (samples.length <= count)
        return Array.from(samples);
    if (count <= 0)
        return [];
    if (count === 1)
        return [samples[0]];
    const last = samples.length - 1;
    return Array.from({ length: count }, (_, i) => samples[Math.round((i * last) / (count - 1))]);
}
