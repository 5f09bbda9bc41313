import { DEFAULT_LINK_STATE, type LinkState } from "../companion/companionHook";
import type { LiveSessionView } from "../companion/liveSession";
import { SAME_MOMENT_TEXT, SENSOR_QUIET_TEXT, sensingLineOf, WATCHED_TEXT } from "./sensingLine";

function view(sessionId: string, role: "owner" | "companion", changes: Partial<LiveSessionView> = {}): LiveSessionView {
  return {
    session: {
      sessionId,
      ownerDeviceId: role === "owner" ? "desktop-1" : "phone-1",
      startedAtUtc: "2026-03-02T10:00:00.000Z",
      plannedSec: 1500,
      state: "running",
      lastHeartbeatUtc: "2026-03-02T10:00:00.000Z",
      companions: [],
      stale: false,
      locked: false,
    },
    role,
    stale: false,
    claimable: false,
    remainingSec: 900,
    elapsedSec: 600,
    sentinelArmed: false,
    sensorDegraded: false,
    ...changes,
  };
}

const link = (changes: Partial<LinkState>): LinkState => ({ ...DEFAULT_LINK_STATE, available: true, ...changes });

describe("the sensing line", () => {
  it.each([
    ["the link is not available", { ...DEFAULT_LINK_STATE, conflict: "session_already_running" }, "s1", false, null],
    [
      "the phone started at the same moment",
      link({ conflict: "session_already_running" }),
      "s1",
      false,
      { kind: "conflict", text: SAME_MOMENT_TEXT },
    ],
    ["a conflict without a local session says nothing", link({ conflict: "session_already_running" }), null, false, null],
    ["the state machine marked the sensor lost", link({}), "s1", true, { kind: "degraded", text: SENSOR_QUIET_TEXT }],
    [
      "the live view has the sensor degraded",
      link({ views: [view("s1", "owner", { sentinelArmed: true, sensorDegraded: true })] }),
      "s1",
      false,
      { kind: "degraded", text: SENSOR_QUIET_TEXT },
    ],
    [
      "a phone watches",
      link({ views: [view("s1", "owner", { sentinelArmed: true })] }),
      "s1",
      false,
      { kind: "watched", text: WATCHED_TEXT },
    ],
    [
      "this computer senses for the phone",
      link({ sensing: true, views: [view("p1", "companion", { sentinelArmed: true })] }),
      null,
      false,
      { kind: "sensing", elapsedSec: 600 },
    ],
    ["nothing to say", link({ views: [view("s1", "owner")] }), "s1", false, null],
  ])("%s", (_name, sentinel, localSessionId, localSensorDegraded, expected) => {
    expect(sensingLineOf({ sentinel, localSessionId, localSensorDegraded })).toEqual(expected);
  });
});
