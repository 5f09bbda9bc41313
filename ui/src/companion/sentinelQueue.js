import { timestampText } from "../session/timestamps";
export const SENTINEL_QUEUE_KEY = "calmora.sentinel.queue.v1";
export const SENTINEL_QUEUE_LIMIT = 500;
export function queueEntryOf(sessionId, lift) {
    const source = lift.source || "screen_on";
    const entry = {
        id: `${sessionId}:${lift.ts}:${source}`,
        sessionId,
        atUtc: timestampText(lift.ts),
        durationSec: Math.max(0, Math.round(Number.isFinite(lift.durationSec) ? lift.durationSec : 0)),
        source,
    };
    if (lift.graced === true)
        entry.graced = true;
    return entry;
}
/**
 * Adds a lift: the same pickup sent again replaces its entry only when it lasted longer (keeping
 * when it was delivered); new entries go last and only the newest 500 stay. Returns the entry in force and whether it changed.
 */
export function addToQueue(queue, incoming) {
    const index = queue.findIndex((entry) => entry.id === incoming.id);
    if (index >= 0) {
        const existing = queue[index];
        if (incoming.durationSec <= existing.durationSec)
            return { queue: [...queue], entry: existing, changed: false };
        const replaced = { ...incoming };
        if (existing.deliveredAtUtc !== undefined)
            replaced.deliveredAtUtc = existing.deliveredAtUtc;
        const next = [...queue];
        next[index] = replaced;
        return { queue: next, entry: replaced, changed: true };
    }
    return { queue: [...queue, incoming].slice(-SENTINEL_QUEUE_LIMIT), entry: incoming, changed: true };
}
export function markDelivered(queue, ids, atMs) {
    const at = timestampText(atMs);
    return queue.map((entry) => (ids.has(entry.id) && entry.deliveredAtUtc === undefined ? { ...entry, deliveredAtUtc: at } : entry));
}
function isEntry(value) {
    if (value === null || typeof value !== "object")
        return false;
    const entry = value;
    return (typeof entry.id === "string" &&
        typeof entry.sessionId === "string" &&
        typeof entry.atUtc === "string" &&
        typeof entry.durationSec === "number" &&
        typeof entry.source === "string");
}
export function parseQueue(text) {
    if (!text)
        return [];
    try {
        const value = JSON.parse(text);
        return Array.isArray(value) ? value.filter(isEntry) : [];
    }
    catch {
        return [];
    }
}
export async function readQueue(store) {
    try {
        return parseQueue(await store.getItem(SENTINEL_QUEUE_KEY));
    }
    catch {
        return [];
    }
}
export async function writeQueue(store, queue) {
    try {
        await store.setItem(SENTINEL_QUEUE_KEY, JSON.stringify(queue));
    }
    catch {
        // The lifts still go out while connected; only their keeping across restarts is lost.
    }
}
