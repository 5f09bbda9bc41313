// @vitest-environment node
import type { SessionFindings } from "../sessionFindings";
import { databaseFindingRepository, memoryFindingRepository } from "./findingRepository";
import type { FindingRepository } from "./repositories";
import { openSqliteTestDatabase, type SqliteTestDatabase } from "./sqliteForTests";

const AT = Date.parse("2025-03-04T09:05:00.000Z");

function findingsOf(sessionId: string, offsetMs = 0): SessionFindings {
  return {
    hits: [
      { sessionId, atMs: AT + offsetMs + 60_000, pattern: null, app: "discord", title: null, ending: "closed", recoveryMs: 0 },
      { sessionId, atMs: AT + offsetMs, pattern: "youtube", app: "Chromium", title: "YouTube", ending: "back", recoveryMs: 4200 },
    ],
    recoveries: [{ sessionId, atMs: AT + offsetMs, kind: "pause", recoveryMs: null }],
  };
}

function sorted(findings: SessionFindings): SessionFindings {
  return { hits: [...findings.hits].sort((a, b) => a.atMs - b.atMs), recoveries: findings.recoveries };
}

describe.each<[string, () => { findings: FindingRepository; db: SqliteTestDatabase | null }]>([
  [
    "database",
    () => {
      const db = openSqliteTestDatabase();
      return { findings: databaseFindingRepository(db), db };
    },
  ],
  ["memory", () => ({ findings: memoryFindingRepository(), db: null })],
])("%s finding repository", (_, make) => {
  let repository: FindingRepository;
  let db: SqliteTestDatabase | null;
  beforeEach(() => ({ findings: repository, db } = make()));
  afterEach(() => db?.dispose());

  it("gives back each session's hits and recoveries in time order, and only those asked for", async () => {
    await repository.save("a", findingsOf("a"));
    await repository.save("b", findingsOf("b", 3_600_000));
    expect(await repository.forSessions(["a"])).toEqual(sorted(findingsOf("a")));
    const both = await repository.forSessions(["b", "a"]);
    expect(both.hits.map((hit) => hit.sessionId)).toEqual(["a", "a", "b", "b"]);
    expect(await repository.forSessions([])).toEqual({ hits: [], recoveries: [] });
  });

  it("replaces a session's findings when it is saved again, and deletes them all", async () => {
    await repository.save("a", findingsOf("a"));
    await repository.save("a", { hits: findingsOf("a").hits.slice(0, 1), recoveries: [] });
    expect((await repository.forSessions(["a"])).hits).toHaveLength(1);
    await repository.deleteAll();
    expect(await repository.forSessions(["a"])).toEqual({ hits: [], recoveries: [] });
  });
});

describe("stored hits", () => {
  it("keep their columns and leave the sessions table alone", async () => {
    const db = openSqliteTestDatabase();
    try {
      await databaseFindingRepository(db).save("a", findingsOf("a"));
      expect(db.raw.prepare("SELECT * FROM hits ORDER BY at_utc").all()).toEqual([
        {
          session_id: "a",
          at_utc: "2025-03-04T09:05:00.000Z",
          pattern: "youtube",
          app: "Chromium",
          title: "YouTube",
          ending: "back",
          recovery_ms: 4200,
        },
        {
          session_id: "a",
          at_utc: "2025-03-04T09:06:00.000Z",
          pattern: null,
          app: "discord",
          title: null,
          ending: "closed",
          recovery_ms: 0,
        },
      ]);
      expect(db.raw.prepare("SELECT * FROM recoveries").all()).toEqual([
        { session_id: "a", at_utc: "2025-03-04T09:05:00.000Z", kind: "pause", recovery_ms: null },
      ]);
      expect(db.raw.prepare("SELECT COUNT(*) AS n FROM sessions").get()).toEqual({ n: 0 });
      db.raw.exec(
        "INSERT INTO hits VALUES ('a', 'not a time', NULL, 'x', NULL, 'back', 1), ('a', '2025-03-04T10:00:00.000Z', NULL, 'x', NULL, 'strange', 1)",
      );
      expect((await databaseFindingRepository(db).forSessions(["a"])).hits).toHaveLength(2);
    } finally {
      db.dispose();
    }
  });
});
