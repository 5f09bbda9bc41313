import type { Lift } from "../session/lifts";
import {
  armPickups,
  disarmPickups,
  provisionalPickup,
  settlePickups,
  signalPickup,
  UNARMED_PICKUP_TRACKER,
  type PickupStep,
  type PickupTracker,
} from "../session/pickupTracker";
import type { KeyValueStore } from "../session/store/repositories";
import type { LiveChannelClient } from "./liveChannelClient";
import type { IdleSignal } from "./idleWatch";
import { addToQueue, markDelivered, queueEntryOf, readQueue, writeQueue, type SentinelQueueEntry } from "./sentinelQueue";

/** Senses for a session that another device runs: pickups become lifts, kept in the queue and sent on the channel. */
export interface SentinelDriver {
  readonly armedSessionId: string | null;
  arm(sessionId: string, atMs: number): void;
  signal(signal: IdleSignal): void;
  tick(atMs: number): void;
  flush(sessionId: string, atMs: number): void;
  /** Stops sensing; for a session that has ended on the server the last lifts stay in the queue unsent. */
  disarm(atMs: number, sessionEnded?: boolean): void;
}

export function createSentinelDriver(client: LiveChannelClient, store: KeyValueStore): SentinelDriver {
  let armedSessionId: string | null = null;
  let tracker: PickupTracker = UNARMED_PICKUP_TRACKER;
  // Queue writes run one after another so that none overwrites another's entries.
  let chain: Promise<void> = Promise.resolve();

  const enqueue = (work: () => Promise<void>) => {
    chain = chain.then(work).catch(() => {});
  };

  function take(step: PickupStep): Lift[] {
    tracker = step.tracker;
    return step.lifts;
  }

  async function send(entries: readonly SentinelQueueEntry[], forceQueued: boolean, atMs: number): Promise<void> {
    if (!client.connected || entries.length === 0) return;
    const sent = new Set<string>();
    for (const entry of entries) {
      const wentOut = client.sendLift(entry.sessionId, {
        atUtc: entry.atUtc,
        durationSec: entry.durationSec,
        source: entry.source,
        graced: entry.graced === true,
        queued: forceQueued || entry.deliveredAtUtc !== undefined,
      });
      if (wentOut) sent.add(entry.id);
    }
    if (sent.size > 0) await writeQueue(store, markDelivered(await readQueue(store), sent, atMs));
  }

  function record(sessionId: string, lifts: readonly Lift[], sendNow: boolean, atMs: number): void {
    if (lifts.length === 0) return;
    enqueue(async () => {
      let queue = await readQueue(store);
      const changed: SentinelQueueEntry[] = [];
      for (const lift of lifts) {
        const added = addToQueue(queue, queueEntryOf(sessionId, lift));
        queue = added.queue;
        if (added.changed) changed.push(added.entry);
      }
      await writeQueue(store, queue);
      if (sendNow) await send(changed, false, atMs);
    });
  }

  function disarm(atMs: number, sessionEnded = false): void {
    const sessionId = armedSessionId;
    if (sessionId === null) return;
    const lifts = take(disarmPickups(tracker, atMs));
    armedSessionId = null;
    record(sessionId, lifts, !sessionEnded, atMs);
    if (!sessionEnded) client.disarmSentinel(sessionId);
  }

  return {
    get armedSessionId() {
      return armedSessionId;
    },
    arm(sessionId, atMs) {
      if (armedSessionId === sessionId) return;
      disarm(atMs);
      armedSessionId = sessionId;
      take(armPickups(UNARMED_PICKUP_TRACKER));
      client.armSentinel(sessionId, atMs);
    },
    signal({ kind, atMs }) {
      if (armedSessionId === null) return;
      record(armedSessionId, take(signalPickup(tracker, kind, atMs)), true, atMs);
    },
    tick(atMs) {
      client.tick(atMs);
      if (armedSessionId !== null) record(armedSessionId, take(settlePickups(tracker, atMs)), true, atMs);
    },
    flush(sessionId, atMs) {
      if (armedSessionId === sessionId) record(sessionId, take(provisionalPickup(tracker, atMs)), false, atMs);
      enqueue(async () => {
        const entries = (await readQueue(store)).filter((entry) => entry.sessionId === sessionId);
        await send(entries, true, atMs);
      });
    },
    disarm,
  };
}
