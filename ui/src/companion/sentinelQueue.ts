import type { Lift } from "../session/lifts";
import type { KeyValueStore } from "../session/store/repositories";
import { timestampText } from "../session/timestamps";

export const SENTINEL_QUEUE_KEY = "calmora.sentinel.queue.v1";
export const SENTINEL_QUEUE_LIMIT = 500;

/** A lift this computer sensed for another device's session, kept until the limit pushes it out. */
export interface SentinelQueueEntry {
  id: string;
  sessionId: string;
  atUtc: string;
  durationSec: number;
  source: string;
  graced?: true;
  deliveredAtUtc?: string;
}

export function queueEntryOf(
  sessionId: string,
  lift: Pick<Lift, "ts" | "durationSec" | "source" | "graced">,
): SentinelQueueEntry {
  const source = lift.source || "screen_on";
  const entry: SentinelQueueEntry = {
    id: `${sessionId}:${lift.ts}:${source}`,
    sessionId,
    atUtc: timestampText(lift.ts),
    durationSec: Math.max(0, Math.round(Number.isFinite(lift.durationSec) ? lift.durationSec : 0)),
    source,
  };
  if (lift.graced === true) entry.graced = true;
  return entry;
}

/**
 * Adds a lift: the same pickup sent again replaces its entry only when it lasted longer (keeping
 * when it was delivered); new entries go last and only the newest 500 stay. Returns the entry in force and whether it changed.
 */
export function addToQueue(
  queue: readonly SentinelQueueEntry[],
  incoming: SentinelQueueEntry,
): { queue: SentinelQueueEntry[]; entry: SentinelQueueEntry; changed: boolean } {
  const index = queue.findIndex((entry) => entry.id === incoming.id);
  if (index >= 0) {
    const existing = queue[index];
    if (incoming.durationSec <= existing.durationSec) return { queue: [...queue], entry: existing, changed: false };
    const replaced: SentinelQueueEntry = { ...incoming };
    if (existing.deliveredAtUtc !== undefined) replaced.deliveredAtUtc = existing.deliveredAtUtc;
    const next = [...queue];
    next[index] = replaced;
    return { queue: next, entry: replaced, changed: true };
  }
  return { queue: [...queue, incoming].slice(-SENTINEL_QUEUE_LIMIT), entry: incoming, changed: true };
}

export function markDelivered(
  queue: readonly SentinelQueueEntry[],
  ids: ReadonlySet<string>,
  atMs: number,
): SentinelQueueEntry[] {
  const at = timestampText(atMs);
  return queue.map((entry) =>
    ids.has(entry.id) && entry.deliveredAtUtc === undefined ? { ...entry, deliveredAtUtc: at } : entry,
  );
}

function isEntry(value: unknown): value is SentinelQueueEntry {
  if (value === null || typeof value !== "object") return false;
  const entry = value as Record<string, unknown>;
  return (
    typeof entry.id === "string" &&
    typeof entry.sessionId === "string" &&
    typeof entry.atUtc === "string" &&
    typeof entry.durationSec === "number" &&
    typeof entry.source === "string"
  );
}

export function parseQueue(text: string | null): SentinelQueueEntry[] {
  if (!text) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value.filter(isEntry) : [];
  } catch {
    return [];
  }
}

export async function readQueue(store: KeyValueStore): Promise<SentinelQueueEntry[]> {
  try {
    return parseQueue(await store.getItem(SENTINEL_QUEUE_KEY));
  } catch {
    return [];
  }
}

export async function writeQueue(store: KeyValueStore, queue: readonly SentinelQueueEntry[]): Promise<void> {
  try {
    await store.setItem(SENTINEL_QUEUE_KEY, JSON.stringify(queue));
  } catch {
    // The lifts still go out while connected; only their keeping across restarts is lost.
  }
}
