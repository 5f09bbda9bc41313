import { armPickups, disarmPickups, provisionalPickup, settlePickups, signalPickup, UNARMED_PICKUP_TRACKER, } from "../session/pickupTracker";
import { addToQueue, markDelivered, queueEntryOf, readQueue, writeQueue } from "./sentinelQueue";
export function createSentinelDriver(client, store) {
    let armedSessionId = null;
    let tracker = UNARMED_PICKUP_TRACKER;
    // Queue writes run one after another so that none overwrites another's entries.
    let chain = Promise.resolve();
    const enqueue = (work) => {
        chain = chain.then(work).catch(() => { });
    };
    function take(step) {
        tracker = step.tracker;
        return step.lifts;
    }
    async function send(entries, forceQueued, atMs) {
        if (!client.connected || entries.length === 0)
            return;
        const sent = new Set();
        for (const entry of entries) {
            const wentOut = client.sendLift(entry.sessionId, {
                atUtc: entry.atUtc,
                durationSec: entry.durationSec,
                source: entry.source,
                graced: entry.graced === true,
                queued: forceQueued || entry.deliveredAtUtc !== undefined,
            });
            if (wentOut)
                sent.add(entry.id);
        }
        if (sent.size > 0)
            await writeQueue(store, markDelivered(await readQueue(store), sent, atMs));
    }
    function record(sessionId, lifts, sendNow, atMs) {
        if (lifts.length === 0)
            return;
        enqueue(async () => {
            let queue = await readQueue(store);
            const changed = [];
            for (const lift of lifts) {
                const added = addToQueue(queue, queueEntryOf(sessionId, lift));
                queue = added.queue;
                if (added.changed)
                    changed.push(added.entry);
            }
            await writeQueue(store, queue);
            if (sendNow)
                await send(changed, false, atMs);
        });
    }
    function disarm(atMs, sessionEnded = false) {
        const sessionId = armedSessionId;
        if (sessionId === null)
            return;
        const lifts = take(disarmPickups(tracker, atMs));
        armedSessionId = null;
        record(sessionId, lifts, !sessionEnded, atMs);
        if (!sessionEnded)
            client.disarmSentinel(sessionId);
    }
    return {
        get armedSessionId() {
            return armedSessionId;
        },
        arm(sessionId, atMs) {
            if (armedSessionId === sessionId)
                return;
            disarm(atMs);
            armedSessionId = sessionId;
            take(armPickups(UNARMED_PICKUP_TRACKER));
            client.armSentinel(sessionId, atMs);
        },
        signal({ kind, atMs }) {
            if (armedSessionId === null)
                return;
            record(armedSessionId, take(signalPickup(tracker, kind, atMs)), true, atMs);
        },
        tick(atMs) {
            client.tick(atMs);
            if (armedSessionId !== null)
                record(armedSessionId, take(settlePickups(tracker, atMs)), true, atMs);
        },
        flush(sessionId, atMs) {
            if (armedSessionId === sessionId)
                record(sessionId, take(provisionalPickup(tracker, atMs)), false, atMs);
            enqueue(async () => {
                const entries = (await readQueue(store)).filter((entry) => entry.sessionId === sessionId);
                await send(entries, true, atMs);
            });
        },
        disarm,
    };
}
