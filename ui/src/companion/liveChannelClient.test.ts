import { createLiveChannelClient, type ArrivedLift, type OwnedSessionSnapshot, type RemoteCommand } from "./liveChannelClient";

const T = Date.parse("2026-03-02T10:00:00.000Z");
const iso = (ms: number) => new Date(ms).toISOString();

function liveObject(sessionId: string, ownerDeviceId: string, changes: Record<string, unknown> = {}) {
  return {
    sessionId,
    ownerDeviceId,
    startedAtUtc: iso(T - 60_000),
    plannedSec: 1500,
    state: "running",
    lastHeartbeatUtc: iso(T),
    companions: [],
    stale: false,
    remainingSec: null,
    remainingAtUtc: null,
    locked: false,
    ...changes,
  };
}

function harness(snapshot: OwnedSessionSnapshot | null = null) {
  const sent: Record<string, unknown>[] = [];
  const commands: [string, RemoteCommand, string][] = [];
  const lifts: ArrivedLift[] = [];
  const errors: [string, string | null][] = [];
  const flushes: string[] = [];
  let changes = 0;
  const client = createLiveChannelClient("desktop-1", {
    send: (message) => (sent.push(message), true),
    snapshot: () => snapshot,
    commandArrived: (...args) => commands.push(args),
    liftArrived: (lift) => lifts.push(lift),
    error: (code, detail) => errors.push([code, detail]),
    sessionEnded: () => {},
    flushRequested: (id) => flushes.push(id),
    changed: () => (changes += 1),
  });
  client.setConnected(true);
  const receive = (message: Record<string, unknown>, at = T) => client.receive(JSON.stringify(message), at);
  return { client, sent, commands, lifts, errors, flushes, receive, changes: () => changes };
}

const running: OwnedSessionSnapshot = {
  sessionId: "mine",
  plannedSec: 1500,
  state: "running",
  remainingSec: 1200.4,
  elapsedSec: 299.6,
  locked: true,
};

describe("the live channel client", () => {
  it("announces the session that runs here when a hello does not list it", () => {
    const { receive, sent, client } = harness(running);
    receive({ type: "hello", live: [liveObject("other", "phone-1")], heartbeatIntervalSec: 5, staleAfterSec: 60 });
    expect(sent).toEqual([
      {
        type: "session_start",
        sessionId: "mine",
        plannedSec: 1500,
        state: "running",
        remainingSec: 1200,
        elapsedSec: 300,
        locked: true,
      },
    ]);
    expect(client.ownedSessionId).toBe("mine");
  });

  it("only sends a state heartbeat when the hello lists its own session, and nothing for another device's", () => {
    const own = harness({ ...running, state: "paused" });
    own.receive({ type: "hello", live: [liveObject("mine", "desktop-1")] });
    expect(own.sent).toEqual([{ type: "heartbeat", sessionId: "mine", state: "paused", remainingSec: 1200 }]);
    expect(own.client.views(T)[0].session).toMatchObject({ state: "paused", remainingSec: 1200.4, remainingAtUtc: iso(T) });

    const taken = harness(running);
    taken.receive({ type: "hello", live: [liveObject("mine", "phone-1")] });
    expect(taken.sent).toEqual([]);
  });

  it.each([
    ["0 keeps the default", 0, 5000],
    ["a negative value keeps the default", -3, 5000],
    ["2 s is adopted", 2, 2000],
  ])("heartbeat interval: %s", (_name, interval, expectedMs) => {
    const { receive, sent, client } = harness(running);
    receive({ type: "hello", live: [], heartbeatIntervalSec: interval });
    sent.length = 0;
    client.tick(T);
    expect(sent).toEqual([{ type: "heartbeat", sessionId: "mine", remainingSec: 1200 }]);
    client.tick(T + expectedMs - 1);
    expect(sent).toHaveLength(1);
    client.tick(T + expectedMs);
    expect(sent).toHaveLength(2);
  });

  it("passes on commands only for the session that runs here", () => {
    const { receive, commands } = harness(running);
    receive({ type: "hello", live: [liveObject("other", "phone-1")] });
    receive({ type: "session_command", sessionId: "other", command: "pause", fromDeviceId: "phone-1" });
    receive({ type: "session_command", sessionId: "mine", command: "stop", fromDeviceId: "phone-1" });
    receive({ type: "session_command", sessionId: "mine", command: "end", fromDeviceId: "phone-1" });
    expect(commands).toEqual([["mine", "end", "phone-1"]]);
  });

  it("fills in a lift's missing source and time, in server time", () => {
    const { receive, lifts, client } = harness();
    receive({ type: "ping", serverNowUtc: iso(T + 7000) });
    expect(client.serverNow(T)).toBe(T + 7000);
    receive({ type: "lift", sessionId: "s1", fromDeviceId: "phone-1", durationSec: "long", graced: false, queued: true });
    receive({
      type: "lift",
      sessionId: "s1",
      fromDeviceId: "phone-1",
      atUtc: iso(T - 1000),
      durationSec: 12,
      source: "sentinel_pause",
      graced: true,
    });
    expect(lifts).toEqual([
      { sessionId: "s1", fromDeviceId: "phone-1", atUtc: iso(T + 7000), durationSec: 0, source: "screen_on", queued: true },
      { sessionId: "s1", fromDeviceId: "phone-1", atUtc: iso(T - 1000), durationSec: 12, source: "sentinel_pause", graced: true },
    ]);
  });

  it("reads an unparseable server time as no offset and reports unparseable frames", () => {
    const { receive, client, errors } = harness();
    receive({ type: "ping", serverNowUtc: iso(T + 7000) });
    receive({ type: "ping", serverNowUtc: "later" });
    expect(client.serverNow(T)).toBe(T);
    client.receive("{", T);
    client.receive("[1]", T);
    receive({ type: "error", error: "session_already_running", sessionId: "x" });
    receive({ type: "error" });
    expect(errors).toEqual([
      ["malformed_frame", null],
      ["malformed_frame", null],
      ["session_already_running", null],
      ["unknown", null],
    ]);
  });

  it("follows the sessions of the account", () => {
    const { receive, client, changes } = harness();
    receive({ type: "hello", live: [liveObject("s1", "phone-1"), { sessionId: 3 }] });
    expect(client.views(T).map((view) => view.session.sessionId)).toEqual(["s1"]);
    receive({
      type: "session_updated",
      session: liveObject("s1", "phone-1", { state: "paused", remainingSec: 600, remainingAtUtc: iso(T) }),
    });
    expect(client.views(T + 30_000)[0]).toMatchObject({ role: "companion", remainingSec: 600, elapsedSec: 900 });
    receive({ type: "session_stale", sessionId: "s1", reason: "heartbeat_timeout" });
    expect(client.views(T)[0]).toMatchObject({ stale: true, claimable: true });
    receive({ type: "heartbeat_ack", sessionId: "s1", serverNowUtc: iso(T + 1000) });
    expect(client.views(T + 1000)[0]).toMatchObject({ stale: false });
    const before = changes();
    receive({ type: "ping" });
    receive({ type: "device_unpaired", deviceId: "x" });
    expect(changes()).toBe(before);
    receive({ type: "session_ended", sessionId: "s1" });
    expect(client.views(T)).toEqual([]);
  });

  it("keeps a heartbeat tracker per sensing device and notices a silent one", () => {
    const { receive, client, flushes } = harness(running);
    receive({ type: "hello", live: [liveObject("mine", "desktop-1")], serverNowUtc: iso(T) });
    receive({ type: "sentinel_arm", sessionId: "mine", fromDeviceId: "phone-1" });
    expect(client.views(T)[0]).toMatchObject({ sentinelArmed: true, sensorDegraded: false });
    client.tick(T + 60_000);
    expect(client.views(T)[0].sensorDegraded).toBe(false);
    client.tick(T + 60_001);
    expect(client.views(T)[0].sensorDegraded).toBe(true);
    receive({ type: "sentinel_disarm", sessionId: "mine", fromDeviceId: "phone-1" });
    expect(client.views(T)[0]).toMatchObject({ sentinelArmed: false, sensorDegraded: true });
    receive({ type: "sentinel_flush", sessionId: "mine", fromDeviceId: "phone-1" });
    expect(flushes).toEqual(["mine"]);
  });

  it("beats every 15 s while it senses, and drops every send while disconnected", () => {
    const { client, sent } = harness();
    client.armSentinel("s1", T);
    client.tick(T + 14_999);
    expect(sent).toEqual([{ type: "sentinel_arm", sessionId: "s1" }]);
    client.tick(T + 15_000);
    expect(sent.at(-1)).toEqual({ type: "sentinel_beat", sessionId: "s1" });
    client.setConnected(false);
    expect(client.sendCommand("s1", "pause")).toBe(false);
    expect(client.sendLift("s1", { atUtc: iso(T), durationSec: 3, source: "screen_on" })).toBe(false);
    client.tick(T + 60_000);
    expect(sent).toHaveLength(2);
  });
});
