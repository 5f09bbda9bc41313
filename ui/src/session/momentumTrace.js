export const EMPTY_TRACE = new Float64Array(0);
/** How many samples of each buffer some trace already owns; only the trace that owns them all may extend in place. */
const ownedSamples = new WeakMap();
export function appendSample(trace, sample) {
    const length = trace.length;
    const buffer = trace.buffer;
    if (trace.byteOffset === 0 && length < buffer.byteLength / 8 && ownedSamples.get(buffer) === length) {
        const extended = new Float64Array(buffer, 0, length + 1);
        extended[length] = sample;
        ownedSamples.set(buffer, length + 1);
        return extended;
    }
    const grown = new Float64Array(Math.max(64, length * 2));
    grown.set(trace);
    grown[length] = sample;
    ownedSamples.set(grown.buffer, length + 1);
    return grown.subarray(0, length + 1);
}
export function traceFrom(samples) {
    return samples.reduce(appendSample, EMPTY_TRACE);
}
