import { openSqliteTestDatabase } from "./sqliteForTests";
/** A stand-in for the shell's injected host whose SQL plugin commands run on a real SQLite file. */
function shellWithSql(db, calls) {
    return {
        label: "main",
        listen: () => 0,
        unlisten: () => { },
        async invoke(command, args = {}) {
            calls.push(command === "plugin:sql|load" ? `${command} ${String(args.db)}` : command);
            const values = (args.values ?? []);
            switch (command) {
                case "plugin:sql|load":
                    return args.db;
                case "plugin:sql|select":
                    return db.select(String(args.query), values);
                case "plugin:sql|execute":
                    return db.execute(String(args.query), values);
                default:
                    throw new Error(`unknown command ${command}`);
            }
        },
    };
}
describe("openLocalStore inside the desktop shell", () => {
    let db;
    beforeEach(() => {
        db = openSqliteTestDatabase();
        vi.resetModules();
    });
    afterEach(() => {
        vi.unstubAllGlobals();
        db.dispose();
    });
    it("opens calmora.db through the SQL plugin once, probes it and stores through it", async () => {
        const calls = [];
        vi.stubGlobal("window", { __CALMORA__: shellWithSql(db, calls) });
        const { openLocalStore } = await import("./localStore");
        const [store, again] = await Promise.all([openLocalStore(), openLocalStore()]);
        expect(again).toBe(store);
        expect(store.failure).toBeNull();
        expect(store.sessions.durable).toBe(true);
        await store.rules.add("deep", "block", "reddit");
        expect(db.raw.prepare("SELECT id FROM rules").all()).toEqual([{ id: "deep:block:reddit" }]);
        expect(calls).toEqual(["plugin:sql|load sqlite:calmora.db", "plugin:sql|select", "plugin:sql|execute"]);
    });
    it("falls back to memory with the plugin's error text", async () => {
        const failing = { ...shellWithSql(db, []), invoke: async () => Promise.reject(new Error("migration 1 failed")) };
        vi.stubGlobal("window", { __CALMORA__: failing });
        const { openLocalStore } = await import("./localStore");
        const store = await openLocalStore();
        expect(store.failure).toBe("migration 1 failed");
        expect(store.sessions.durable).toBe(false);
    });
});
