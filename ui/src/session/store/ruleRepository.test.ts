// @vitest-environment node
import { seedStarterRules, STARTER_PATTERNS } from "../../rules/starterRules";
import type { RuleRepository } from "./repositories";
import { databaseRuleRepository, memoryRuleRepository } from "./ruleRepository";
import { openSqliteTestDatabase } from "./sqliteForTests";

const variants: [string, () => { rules: RuleRepository; dispose(): void }][] = [
  [
    "database",
    () => {
      const db = openSqliteTestDatabase();
      return { rules: databaseRuleRepository(db), dispose: () => db.dispose() };
    },
  ],
  ["memory", () => ({ rules: memoryRuleRepository(), dispose: () => {} })],
];

describe.each(variants)("the %s rule repository", (name, open) => {
  let store: ReturnType<typeof open>;
  beforeEach(() => {
    store = open();
  });
  afterEach(() => store.dispose());

  it("adds a rule under its id and answers it with the trimmed pattern", async () => {
    const added = await store.rules.add("deep", "block", "  *Tube* ");
    expect(added).toEqual({ id: "deep:block:*tube*", environment: "deep", kind: "block", pattern: "*Tube*" });
    expect(await store.rules.all()).toEqual([added]);
  });

  it.each(["", "   ", "*", " * * "])("refuses the pattern %j and writes nothing", async (pattern) => {
    expect(await store.rules.add("deep", "block", pattern)).toBeNull();
    expect(await store.rules.all()).toEqual([]);
  });

  it("keeps one rule per environment, kind and pattern, with the latest letter case", async () => {
    await store.rules.add("deep", "block", "youtube");
    await store.rules.add("deep", "block", "YouTube");
    await store.rules.add("deep", "allow", "youtube");
    await store.rules.add("rapid", "block", "youtube");
    const byId = (await store.rules.all()).sort((a, b) => a.id.localeCompare(b.id));
    expect(byId).toEqual([
      { id: "deep:allow:youtube", environment: "deep", kind: "allow", pattern: "youtube" },
      { id: "deep:block:youtube", environment: "deep", kind: "block", pattern: "YouTube" },
      { id: "rapid:block:youtube", environment: "rapid", kind: "block", pattern: "youtube" },
    ]);
  });

  it("removes a rule by id", async () => {
    await store.rules.add("deep", "block", "reddit");
    await store.rules.add("deep", "block", "netflix");
    await store.rules.remove("deep:block:reddit");
    await store.rules.remove("no such id");
    expect((await store.rules.all()).map((rule) => rule.pattern)).toEqual(["netflix"]);
  });

  it("lists rules by pattern", async () => {
    for (const pattern of ["banana", "Zed", "apple", "Apple pie"]) await store.rules.add("deep", "block", pattern);
    const order = (await store.rules.all()).map((rule) => rule.pattern);
    expect(order).toEqual(
      name === "database" ? ["Apple pie", "Zed", "apple", "banana"] : ["apple", "Apple pie", "banana", "Zed"],
    );
  });

  it("seeds the starter rules only into an empty table, only once", async () => {
    expect(await seedStarterRules(store.rules, true)).toBe(false);
    expect(await store.rules.all()).toEqual([]);
    expect(await seedStarterRules(store.rules, false)).toBe(true);
    const seeded = await store.rules.all();
    expect(seeded).toHaveLength(4 * STARTER_PATTERNS.length);
    expect(
      seeded
        .filter((rule) => rule.environment === "learning")
        .map((rule) => rule.pattern)
        .sort(),
    ).toEqual([...STARTER_PATTERNS].sort());
    await store.rules.remove(seeded[0].id);
    expect(await seedStarterRules(store.rules, false)).toBe(false);
    expect(await store.rules.all()).toHaveLength(4 * STARTER_PATTERNS.length - 1);
  });
});

describe("rules read from the database", () => {
  it("count any kind other than allow as block", async () => {
    const db = openSqliteTestDatabase();
    try {
      db.raw.prepare("INSERT INTO rules (id, environment, kind, pattern) VALUES ('x', 'deep', 'mute', 'x')").run();
      expect(await databaseRuleRepository(db).all()).toEqual([{ id: "x", environment: "deep", kind: "block", pattern: "x" }]);
    } finally {
      db.dispose();
    }
  });
});
