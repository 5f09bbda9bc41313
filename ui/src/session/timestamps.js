const EARLIEST_MS = -62_167_219_200_000; // 0000-01-01T00:00:00.000Z
const LATEST_MS = 253_402_300_799_999; // 9999-12-31T23:59:59.999Z
/**
 * ISO 8601 UTC text with milliseconds, always 24 characters, so text order is time order.
 * Times outside the four-digit years are clamped to them; a time that is not a number reads as the epoch.
 */
export function timestampText(ms) {
    const clamped = Number.isFinite(ms) ? Math.min(LATEST_MS, Math.max(EARLIEST_MS, Math.floor(ms))) : 0;
    return new Date(clamped).toISOString();
}
/** Milliseconds since the epoch of an ISO 8601 text, or null when it is not one. */
export function parseTimestamp(text) {
    if (typeof text !== "string")
        return null;
    const ms = Date.parse(text);
    return Number.isFinite(ms) ? ms : null;
}
