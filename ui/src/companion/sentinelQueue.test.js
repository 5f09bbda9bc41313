import { memoryKeyValueStore } from "../session/store/keyValueStore";
import { addToQueue, markDelivered, parseQueue, queueEntryOf, readQueue, SENTINEL_QUEUE_KEY, writeQueue, } from "./sentinelQueue";
const T = Date.parse("2026-03-02T10:00:00.000Z");
const pickup = (durationSec, ts = T) => queueEntryOf("s1", { ts, durationSec, source: "screen_on" });
function addAll(entries, start = []) {
    return entries.reduce((queue, entry) => addToQueue(queue, entry).queue, start);
}
describe("the sentinel queue", () => {
    it("builds entries from lifts", () => {
        expect(queueEntryOf("s1", { ts: T, durationSec: 4.5, source: "screen_on" })).toEqual({
            id: `s1:${T}:screen_on`,
            sessionId: "s1",
            atUtc: "2026-03-02T10:00:00.000Z",
            durationSec: 5,
            source: "screen_on",
        });
        expect(queueEntryOf("s1", { ts: T, durationSec: -3, source: "sentinel_pause", graced: true })).toMatchObject({
            durationSec: 0,
            graced: true,
        });
    });
    it.each([
        ["4 s then 9 s keeps 9 s", [4, 9], [9]],
        ["9 s then 5 s keeps 9 s", [4, 9, 5], [9]],
        ["the same length keeps the first", [7, 7], [7]],
    ])("the same pickup: %s", (_name, durations, expected) => {
        expect(addAll(durations.map((seconds) => pickup(seconds))).map((entry) => entry.durationSec)).toEqual(expected);
    });
    it("keeps the delivery mark when a longer report replaces an entry, and says what changed", () => {
        const delivered = markDelivered([pickup(4)], new Set([pickup(4).id]), T + 5000);
        const longer = addToQueue(delivered, pickup(9));
        expect(longer.changed).toBe(true);
        expect(longer.entry).toMatchObject({ durationSec: 9, deliveredAtUtc: "2026-03-02T10:00:05.000Z" });
        const shorter = addToQueue(longer.queue, pickup(5));
        expect(shorter).toMatchObject({ changed: false, entry: { durationSec: 9 } });
    });
    it("keeps only the newest 500 entries", () => {
        const full = addAll(Array.from({ length: 500 }, (_, index) => pickup(1, T + index * 1000)));
        expect(full).toHaveLength(500);
        const pushed = addToQueue(full, pickup(1, T + 500_000)).queue;
        expect(pushed).toHaveLength(500);
        expect(pushed[0].atUtc).toBe("2026-03-02T10:00:01.000Z");
        expect(pushed[499].atUtc).toBe("2026-03-02T10:08:20.000Z");
    });
    it("marks only the given entries that were not delivered yet", () => {
        const first = pickup(1);
        const second = pickup(1, T + 1000);
        const once = markDelivered([first, second], new Set([first.id]), T);
        const twice = markDelivered(once, new Set([first.id, second.id]), T + 60_000);
        expect(twice.map((entry) => entry.deliveredAtUtc)).toEqual(["2026-03-02T10:00:00.000Z", "2026-03-02T10:01:00.000Z"]);
    });
    it.each([[null], ["not json"], ['{"a":1}'], ['[{"id":1}]']])("reads %j as an empty queue", (text) => {
        expect(parseQueue(text)).toEqual([]);
    });
    it("is kept in the key-value store", async () => {
        const store = memoryKeyValueStore();
        await writeQueue(store, [pickup(3)]);
        expect(JSON.parse((await store.getItem(SENTINEL_QUEUE_KEY)) ?? "")).toHaveLength(1);
        expect(await readQueue(store)).toEqual([pickup(3)]);
    });
});
