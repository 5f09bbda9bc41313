// @vitest-environment node
import type { SessionRecord } from "../sessionRecord";
import type { SessionRepository } from "./repositories";
import { databaseSessionRepository, memorySessionRepository } from "./sessionRepository";
import { openSqliteTestDatabase, type SqliteTestDatabase } from "./sqliteForTests";

function record(id: string, startedAtUtc: string, extra: Partial<SessionRecord> = {}): SessionRecord {
  return {
    id,
    accountId: null,
    origin: "desktop",
    ownerDeviceId: "desktop-0123",
    startedAtUtc,
    endedAtUtc: "2025-03-04T09:25:00.000Z",
    plannedSec: 1500,
    totalSec: 1500,
    pausedSec: 60,
    lifts: [
      { atUtc: "2025-03-04T09:05:00.000Z", durationSec: 12, source: "screen_on", graced: true },
      { atUtc: "2025-03-04T09:07:00.000Z", durationSec: 3, source: "app_switch", detail: "Slack" },
    ],
    momentum: [0.28, 0.5, 1],
    environment: "deep",
    intention: "Write the report",
    note: null,
    ffi: 88,
    status: "completed",
    enforcement: "observed",
    sensorDegraded: false,
    schemaVersion: 3,
    createdAtUtc: "2025-03-04T09:25:00.000Z",
    ...extra,
  };
}

const variants: [string, () => { sessions: SessionRepository; dispose(): void }][] = [
  [
    "database",
    () => {
      const db = openSqliteTestDatabase();
      return { sessions: databaseSessionRepository(db), dispose: () => db.dispose() };
    },
  ],
  ["memory", () => ({ sessions: memorySessionRepository(), dispose: () => {} })],
];

describe.each(variants)("the %s session repository", (name, open) => {
  let store: ReturnType<typeof open>;
  beforeEach(() => {
    store = open();
  });
  afterEach(() => store.dispose());

  it("says whether it is durable", () => {
    expect(store.sessions.durable).toBe(name === "database");
  });

  it("reads back what it saved", async () => {
    const saved = record("a", "2025-03-04T09:00:00.000Z", { sensorDegraded: true, intention: null, ffi: null });
    await store.sessions.save(saved);
    expect(await store.sessions.recent(10)).toEqual([saved]);
  });

  it.each([
    [0, []],
    [2.7, ["c", "b"]],
    [-3, []],
    [NaN, []],
    [50, ["c", "b", "a"]],
  ])("recent(%d) lists the newest first", async (count, ids) => {
    await store.sessions.save(record("b", "2025-03-04T10:00:00.000Z"));
    await store.sessions.save(record("a", "2025-03-03T10:00:00.000Z"));
    await store.sessions.save(record("c", "2025-03-05T10:00:00.000Z"));
    expect((await store.sessions.recent(count)).map((entry) => entry.id)).toEqual(ids);
  });

  it("lists the sessions that started in a time range, from its first instant up to its end, newest first", async () => {
    for (const [id, startedAtUtc] of [
      ["before", "2025-03-02T23:59:59.999Z"],
      ["first", "2025-03-03T00:00:00.000Z"],
      ["middle", "2025-03-05T12:00:00.000Z"],
      ["last", "2025-03-09T23:59:59.999Z"],
      ["after", "2025-03-10T00:00:00.000Z"],
    ]) {
      await store.sessions.save(record(id, startedAtUtc));
    }
    const ids = (await store.sessions.startedBetween("2025-03-03T00:00:00.000Z", "2025-03-10T00:00:00.000Z")).map(
      (entry) => entry.id,
    );
    expect(ids).toEqual(["last", "middle", "first"]);
  });

  it("deletes every session", async () => {
    await store.sessions.save(record("a", "2025-03-04T09:00:00.000Z"));
    await store.sessions.deleteAll();
    expect(await store.sessions.recent(10)).toEqual([]);
  });
});

describe("the database session repository's rows", () => {
  let db: SqliteTestDatabase;
  let sessions: SessionRepository;
  beforeEach(() => {
    db = openSqliteTestDatabase();
    sessions = databaseSessionRepository(db);
  });
  afterEach(() => db.dispose());

  const rowOf = (id: string) => db.raw.prepare("SELECT * FROM sessions WHERE id = ?").get(id) as Record<string, unknown>;

  it("stores JSON lists, 1 or 0 for the sensor flag and the score as a number", async () => {
    await sessions.save(record("a", "2025-03-04T09:00:00.000Z", { sensorDegraded: true }));
    const row = rowOf("a");
    expect(row.lifts).toBe(
      '[{"atUtc":"2025-03-04T09:05:00.000Z","durationSec":12,"source":"screen_on","graced":true},{"atUtc":"2025-03-04T09:07:00.000Z","durationSec":3,"source":"app_switch","detail":"Slack"}]',
    );
    expect(row.momentum).toBe("[0.28,0.5,1]");
    expect(row.sensor_degraded).toBe(1);
    expect(db.raw.prepare("SELECT typeof(ffi) AS type FROM sessions").get()).toEqual({ type: "real" });
  });

  it("keeps one row on a second save and changes only the twelve updatable columns", async () => {
    const first = record("a", "2025-03-04T09:00:00.000Z");
    await sessions.save(first);
    const second = record("a", "2025-03-04T11:00:00.000Z", {
      accountId: "acct",
      origin: "mobile",
      ownerDeviceId: "desktop-other",
      endedAtUtc: "2025-03-04T11:30:00.000Z",
      plannedSec: 9999,
      totalSec: 1800,
      pausedSec: 0,
      lifts: [],
      momentum: [0.9],
      environment: "rapid",
      intention: "Other",
      note: "a note",
      ffi: 97,
      status: "ended_early",
      enforcement: "trusted",
      sensorDegraded: true,
      schemaVersion: 4,
      createdAtUtc: "2025-03-04T11:30:00.000Z",
    });
    await sessions.save(second);
    expect(db.raw.prepare("SELECT COUNT(*) AS count FROM sessions").get()).toEqual({ count: 1 });
    expect(await sessions.recent(5)).toEqual([
      {
        ...second,
        origin: first.origin,
        ownerDeviceId: first.ownerDeviceId,
        startedAtUtc: first.startedAtUtc,
        plannedSec: first.plannedSec,
        environment: first.environment,
        schemaVersion: 3,
        createdAtUtc: first.createdAtUtc,
      },
    ]);
    expect(rowOf("a").schema_version).toBe(3);
  });

  function plant(columns: Record<string, unknown>) {
    const row = {
      id: "p",
      account_id: null,
      origin: "desktop",
      owner_device_id: "desktop-x",
      started_at_utc: "2025-03-04T09:00:00.000Z",
      ended_at_utc: "2025-03-04T09:25:00.000Z",
      planned_sec: 1500,
      total_sec: 1500,
      paused_sec: 0,
      lifts: "[]",
      momentum: "[]",
      environment: "deep",
      intention: null,
      note: null,
      ffi: null,
      status: "completed",
      enforcement: "observed",
      sensor_degraded: 0,
      schema_version: 3,
      created_at_utc: "2025-03-04T09:25:00.000Z",
      ...columns,
    };
    const names = Object.keys(row);
    db.raw.prepare(`INSERT INTO sessions (${names.join(", ")}) VALUES (${names.map((n) => "@" + n).join(", ")})`).run(row);
  }

  it("finds a time range's sessions through the index on their start, already in order", async () => {
    const queries: string[] = [];
    const watched = databaseSessionRepository({
      execute: (query, values) => db.execute(query, values),
      select: (query, values) => {
        queries.push(query);
        return db.select(query, values);
      },
    });
    await watched.startedBetween("2025-03-03T00:00:00.000Z", "2025-03-10T00:00:00.000Z");
    expect(queries).toHaveLength(1);
    const plan = db.raw
      .prepare(`EXPLAIN QUERY PLAN ${queries[0]}`)
      .all({ 1: "2025-03-03T00:00:00.000Z", 2: "2025-03-10T00:00:00.000Z" }) as { detail: string }[];
    expect(plan.map((step) => step.detail)).toEqual([expect.stringMatching(/^SEARCH sessions USING INDEX sessions_started_at /)]);
  });

  it.each<[string, Record<string, unknown>, Partial<SessionRecord>]>([
    ["lifts holding an object read as no lifts", { lifts: '{"atUtc":"x"}' }, { lifts: [] }],
    ["lifts that do not parse read as no lifts", { lifts: "[{broken" }, { lifts: [] }],
    ["momentum keeps only finite numbers", { momentum: '[0.5, "text", null]' }, { momentum: [0.5] }],
    ["momentum that does not parse reads as empty", { momentum: "nope" }, { momentum: [] }],
    ["lift elements are taken as they are", { lifts: '[{"odd":true}, 5]' }, { lifts: [{ odd: true }, 5] as never }],
    ["mobile origin stays", { origin: "mobile" }, { origin: "mobile" }],
    ["any other origin reads as desktop", { origin: "tablet" }, { origin: "desktop" }],
    ["a stored score reads as a number", { ffi: 74 }, { ffi: 74 }],
    ["no score reads as null", { ffi: null }, { ffi: null }],
    ["the sensor flag is set only by 1", { sensor_degraded: 2 }, { sensorDegraded: false }],
    ["a sensor flag of 1 reads as true", { sensor_degraded: 1 }, { sensorDegraded: true }],
    ["the format version always reads as 3", { schema_version: 9 }, { schemaVersion: 3 }],
  ])("%s", async (_name, columns, expected) => {
    plant(columns);
    const [read] = await sessions.recent(1);
    expect(read).toMatchObject({ ...expected, id: "p", ownerDeviceId: "desktop-x", status: "completed" });
  });
});
