// @vitest-environment node
import { openLocalStore, openLocalStoreWith } from "./localStore";
import { openSqliteTestDatabase } from "./sqliteForTests";
describe("openLocalStoreWith", () => {
    let db;
    beforeEach(() => {
        db = openSqliteTestDatabase();
    });
    afterEach(() => db.dispose());
    it("uses memory without a database to open", async () => {
        const store = await openLocalStoreWith(null);
        expect(store.failure).toBeNull();
        expect(store.sessions.durable).toBe(false);
    });
    it("uses the database once it answers the probe", async () => {
        const store = await openLocalStoreWith(async () => db);
        expect(store.failure).toBeNull();
        expect(store.sessions.durable).toBe(true);
        await store.storage.setItem("k", "v");
        expect(db.raw.prepare("SELECT value FROM kv WHERE key = 'k'").get()).toEqual({ value: "v" });
    });
    it.each([
        [
            "the database does not open",
            async () => {
                throw new Error("unable to open database file");
            },
            "unable to open database file",
        ],
        [
            "the loader fails with a bare text",
            async () => {
                throw "plugin missing";
            },
            "plugin missing",
        ],
        [
            "the probe fails",
            async () => {
                db.raw.close();
                return db;
            },
            "The database connection is not open",
        ],
    ])("falls back to memory with the error's text when %s", async (_name, load, failure) => {
        const store = await openLocalStoreWith(load);
        expect(store.failure).toBe(failure);
        expect(store.sessions.durable).toBe(false);
        await store.rules.add("deep", "block", "reddit");
        expect(await store.rules.all()).toHaveLength(1);
    });
});
describe("openLocalStore", () => {
    it("outside the desktop shell opens memory stores once for the whole process", async () => {
        const first = openLocalStore();
        expect(openLocalStore()).toBe(first);
        const store = await first;
        expect(store.failure).toBeNull();
        expect(store.sessions.durable).toBe(false);
    });
});
