// @vitest-environment node
import type { Lift } from "./lifts";
import { traceFrom } from "./momentumTrace";
import { buildRecord, recordedLift, type EndedSession } from "./sessionRecord";

const T0 = Date.UTC(2025, 2, 4, 9, 0, 0);

describe("recordedLift", () => {
  it.each<[string, Lift, string]>([
    [
      "keys in order, detail and grace when present",
      { graced: true, detail: "Slack", source: "app_switch", durationSec: 4, ts: T0 },
      '{"atUtc":"2025-03-04T09:00:00.000Z","durationSec":4,"source":"app_switch","detail":"Slack","graced":true}',
    ],
    [
      "no empty detail and no false grace",
      { ts: T0, durationSec: 4, source: "idle", detail: "", graced: false },
      '{"atUtc":"2025-03-04T09:00:00.000Z","durationSec":4,"source":"idle"}',
    ],
    [
      "a peer's source is normalised",
      { ts: T0, durationSec: 2.5, source: "device_activity" as never },
      '{"atUtc":"2025-03-04T09:00:00.000Z","durationSec":3,"source":"screen_on"}',
    ],
    [
      "a negative duration is 0",
      { ts: T0, durationSec: -4, source: "manual" },
      '{"atUtc":"2025-03-04T09:00:00.000Z","durationSec":0,"source":"manual"}',
    ],
    [
      "a missing duration is 0",
      { ts: T0, source: "manual" } as Lift,
      '{"atUtc":"2025-03-04T09:00:00.000Z","durationSec":0,"source":"manual"}',
    ],
  ])("%s", (_name, lift, json) => {
    expect(JSON.stringify(recordedLift(lift))).toBe(json);
  });
});

describe("buildRecord", () => {
  const ended: EndedSession = {
    id: null,
    accountId: null,
    deviceId: "desktop-x",
    startedAt: null,
    endedAt: T0,
    plannedSec: -3,
    pausedSec: 12,
    lifts: [],
    momentum: traceFrom([0.3]),
    environment: "creative",
    intention: "  ",
    status: "ended_early",
    enforcement: "trusted",
    sensorDegraded: false,
    unmeasured: [],
    graceLifts: 0,
  };

  it("fills what the session lacks: an empty id, the end as start, no intention", () => {
    expect(buildRecord(ended)).toMatchObject({
      id: "",
      startedAtUtc: "2025-03-04T09:00:00.000Z",
      totalSec: 0,
      pausedSec: 0,
      plannedSec: 0,
      intention: null,
      ffi: null,
      momentum: [0.3],
    });
  });

  it("scores as if graced lifts did not exist", () => {
    const lifts: Lift[] = [
      { ts: T0 + 1000, durationSec: 5, source: "screen_on" },
      { ts: T0 + 2000, durationSec: 5, source: "screen_on" },
    ];
    const base = { ...ended, startedAt: T0, endedAt: T0 + 1_500_000, pausedSec: 0, lifts };
    expect(buildRecord({ ...base, graceLifts: 2 }).ffi).toBe(100);
    expect(buildRecord({ ...base, graceLifts: 1 }).ffi).toBe(94);
    expect(buildRecord({ ...base, graceLifts: 0 }).ffi).toBe(88);
  });
});
