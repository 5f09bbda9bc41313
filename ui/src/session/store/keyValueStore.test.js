// @vitest-environment node
import { deviceIdFrom, DEVICE_ID_KEY } from "../deviceId";
import { DEFAULT_PREFS, PREFS_KEY, readPrefs, writePrefs } from "../prefs";
import { databaseKeyValueStore, memoryKeyValueStore } from "./keyValueStore";
import { openSqliteTestDatabase } from "./sqliteForTests";
const variants = [
    [
        "database",
        () => {
            const db = openSqliteTestDatabase();
            return { storage: databaseKeyValueStore(db), dispose: () => db.dispose() };
        },
    ],
    ["memory", () => ({ storage: memoryKeyValueStore(), dispose: () => { } })],
];
describe.each(variants)("the %s key-value store", (_name, open) => {
    let store;
    beforeEach(() => {
        store = open();
    });
    afterEach(() => store.dispose());
    it("sets, replaces, reads and removes values", async () => {
        expect(await store.storage.getItem("k")).toBeNull();
        await store.storage.setItem("k", "one");
        await store.storage.setItem("k", "two");
        await store.storage.setItem("empty", "");
        expect(await store.storage.getItem("k")).toBe("two");
        expect(await store.storage.getItem("empty")).toBe("");
        await store.storage.removeItem("k");
        expect(await store.storage.getItem("k")).toBeNull();
    });
    it("round-trips the preferences", async () => {
        const prefs = {
            ...DEFAULT_PREFS,
            idleMinutes: 12,
            storeAppNames: true,
            level: "locked",
            strictMode: true,
            scheme: "dark",
            motion: "reduced",
            lastPlannedMin: 50,
            lastEnvironment: "learning",
            introSeen: true,
            starterRulesSeeded: true,
            allowOnlyModes: ["creative", "rapid"],
        };
        await writePrefs(store.storage, prefs);
        expect(JSON.parse((await store.storage.getItem(PREFS_KEY)))).toEqual(prefs);
        expect(await readPrefs(store.storage)).toEqual(prefs);
    });
    it("reads all defaults without a preferences document", async () => {
        expect(await readPrefs(store.storage)).toEqual(DEFAULT_PREFS);
    });
    it.each([
        ["missing", null],
        ["empty", ""],
    ])("makes and stores a device id when it is %s", async (_case, stored) => {
        if (stored !== null)
            await store.storage.setItem(DEVICE_ID_KEY, stored);
        const id = await deviceIdFrom(store.storage);
        expect(id).toMatch(/^desktop-[0-9a-f]{32}$/);
        expect(await store.storage.getItem(DEVICE_ID_KEY)).toBe(id);
        expect(await deviceIdFrom(store.storage)).toBe(id);
    });
    it("keeps a stored device id", async () => {
        await store.storage.setItem(DEVICE_ID_KEY, "desktop-kept");
        expect(await deviceIdFrom(store.storage)).toBe("desktop-kept");
    });
});
