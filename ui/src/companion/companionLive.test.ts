// @vitest-environment node
import { fakeNativeSide, type FakeNativeSide } from "../controller/fakeNativeSide";
import type { PageSide } from "../controller/pageSide";
import { createSessionController, type SessionController } from "../controller/sessionController";
import { rulesToPolicyLists } from "../rules/policyLists";
import { DEVICE_ID_KEY } from "../session/deviceId";
import { DEFAULT_PREFS, PREFS_KEY } from "../session/prefs";
import { randomId } from "../session/randomId";
import { openLocalStoreWith, type LocalStore } from "../session/store/localStore";
import type { CompanionEnvironment } from "./companionHook";
import { readQueue } from "./sentinelQueue";
import { readSyncSettings, writeSyncSettings } from "./syncSettings";
import { startLanServer, type TestLanServer } from "./testSupport/lanServer";
import { connectPhone, pairByCode, registerDevice, type Registration, type ScriptedPhone } from "./testSupport/scriptedPhone";
import { testWebSocketClass } from "./testSupport/testWebSocket";

const TestWebSocket = testWebSocketClass();

const settle = () => new Promise((done) => setTimeout(done, 0));

describe("the companion against the LAN server", () => {
  let server: TestLanServer;
  let computer: Registration;
  let phoneDevice: Registration;
  let phone: ScriptedPhone;
  let store: LocalStore;
  let native: FakeNativeSide;
  let controller: SessionController;
  let baseMs = 0;
  let shiftMs = 0;
  let idleSec = 0;
  let loop: (() => void) | null = null;
  let settingsChanged: (() => void) | null = null;
  const sockets: WebSocket[] = [];
  const received: Record<string, unknown>[] = [];
  const confirmed: { baseUrl: string; deviceId: string }[] = [];

  // The test's clock stands still unless a step moves it.
  const now = () => baseMs + shiftMs;
  const environment: CompanionEnvironment = {
    now,
    every(_ms, action) {
      loop = action;
      return () => (loop = null);
    },
    openSocket(url) {
      const socket = new TestWebSocket(url);
      socket.addEventListener("message", (event) => received.push(JSON.parse(String(event.data))));
      sockets.push(socket);
      return socket;
    },
    idleSeconds: async () => idleSec,
    onSettingsChanged(listener) {
      settingsChanged = listener;
      return () => (settingsChanged = null);
    },
    async confirmThisComputer(_store, baseUrl, deviceId) {
      confirmed.push({ baseUrl, deviceId });
    },
  };
  const page: PageSide = {
    localStorage: null,
    systemScheme: () => "dark",
    onSystemSchemeChange: () => () => {},
    applyAppearance: () => {},
    chime: () => {},
    now,
  };

  /** One pass of the link's 2 s loop, at the test's clock. */
  async function tick(): Promise<void> {
    loop?.();
    await settle();
    await settle();
  }

  const snapshot = () => controller.snapshot.get();
  const state = () => snapshot().state;

  async function boot(sense = false): Promise<void> {
    computer = await registerDevice(server.baseUrl, `desktop-${randomId()}`, "linux");
    phoneDevice = await registerDevice(server.baseUrl, `phone-${randomId()}`, "ios");
    await pairByCode(server.baseUrl, computer, phoneDevice);
    store = await openLocalStoreWith(null);
    await store.storage.setItem(DEVICE_ID_KEY, computer.deviceId);
    await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, idleMinutes: 1 }));
    await writeSyncSettings(store.storage, {
      mode: "synced",
      baseUrl: server.baseUrl,
      deviceToken: computer.token,
      accountId: computer.accountId,
      deviceId: computer.deviceId,
      senseForPairedDevices: sense,
    });
    native = fakeNativeSide();
    controller = createSessionController(native, async () => store, page, environment);
    await vi.waitFor(() => expect(snapshot().sentinel).toMatchObject({ connected: true, available: true }));
    phone = await connectPhone(server.baseUrl, phoneDevice);
  }

  beforeEach(async () => {
    baseMs = Date.now();
    shiftMs = 0;
    idleSec = 0;
    sockets.length = 0;
    received.length = 0;
    confirmed.length = 0;
    server = await startLanServer();
  });

  afterEach(() => {
    controller?.dispose();
    phone?.close();
    server.stop();
  });

  it("confirms this computer with its own LAN server when the link starts", async () => {
    await boot();
    expect(confirmed).toContainEqual({ baseUrl: server.baseUrl, deviceId: computer.deviceId });
  });

  describe("a session that runs here", () => {
    beforeEach(async () => {
      await boot();
      controller.start(25, "deep", null);
    });
    const sessionId = () => state().id as string;

    it("is announced to the phone and kept current by heartbeats", async () => {
      const started = await phone.next("session_started");
      expect(started.session).toMatchObject({
        sessionId: sessionId(),
        ownerDeviceId: computer.deviceId,
        plannedSec: 1500,
        state: "running",
        remainingSec: 1500,
        locked: false,
      });
      controller.pause();
      expect((await phone.next("session_updated")).session).toMatchObject({ state: "paused" });
      controller.resume();
      expect((await phone.next("session_updated")).session).toMatchObject({ state: "running" });

      shiftMs = 60_000;
      await tick();
      expect((await phone.next("session_updated")).session).toMatchObject({ state: "running", remainingSec: 1440 });
      await vi.waitFor(() => expect(received.some((message) => message.type === "heartbeat_ack")).toBe(true));

      const id = sessionId();
      controller.end();
      await phone.next("session_ended", (message) => message.sessionId === id);
    });

    it("pauses, resumes and ends when the phone says so", async () => {
      await phone.next("session_started");
      phone.send({ type: "session_command", sessionId: sessionId(), command: "pause" });
      await vi.waitFor(() => expect(state().lifecycle).toBe("paused"));
      expect((await phone.next("session_updated")).session).toMatchObject({ state: "paused" });
      phone.send({ type: "session_command", sessionId: sessionId(), command: "resume" });
      await vi.waitFor(() => expect(state().lifecycle).toBe("running"));
      const id = sessionId();
      phone.send({ type: "session_command", sessionId: id, command: "end" });
      await vi.waitFor(() => expect(state().lifecycle).toBe("ended"));
      await phone.next("session_ended", (message) => message.sessionId === id);
    });

    it("takes a pickup from the phone as a sentinel lift", async () => {
      await phone.next("session_started");
      const atUtc = new Date(now() - 30_000).toISOString();
      phone.send({ type: "sentinel_arm", sessionId: sessionId() });
      phone.send({ type: "lift", sessionId: sessionId(), atUtc, durationSec: 8, source: "device_activity" });
      await vi.waitFor(() => expect(state().lifts).toEqual([{ ts: Date.parse(atUtc), durationSec: 8, source: "screen_on" }]));
      expect(snapshot().sentinel.views[0]).toMatchObject({ role: "owner", sentinelArmed: true, sensorDegraded: false });
    });
  });

  it("refuses pause from the phone for a locked session, and notices when the phone's sensor goes quiet", async () => {
    await boot();
    controller.updatePrefs({ level: "locked", strictMode: true });
    controller.start(25, "deep", null);
    const id = state().id as string;
    expect((await phone.next("session_started")).session).toMatchObject({ sessionId: id, locked: true });
    phone.send({ type: "session_command", sessionId: id, command: "pause" });
    expect(await phone.next("error")).toMatchObject({ error: "bad_request", detail: "session_locked" });
    expect(state().lifecycle).toBe("running");

    phone.send({ type: "sentinel_arm", sessionId: id });
    await vi.waitFor(() => expect(snapshot().sentinel.views[0]?.sentinelArmed).toBe(true));
    shiftMs += 61_000;
    await tick();
    expect(snapshot().sentinel.views[0].sensorDegraded).toBe(true);
    expect(state().sensorDegraded).toBe(true);
  });

  it("announces a session taken up after a restart of the app to the phone again", async () => {
    await boot();
    controller.start(25, "deep", null);
    const id = state().id as string;
    await phone.next("session_started", (message) => (message.session as { sessionId?: string }).sessionId === id);
    controller.dispose();
    shiftMs += 60_000;
    controller = createSessionController(native, async () => store, page, environment);
    await vi.waitFor(() => expect(snapshot().sentinel.connected).toBe(true));
    expect(state()).toMatchObject({ id, lifecycle: "running" });
    const announced = await phone.next(
      "session_updated",
      (message) => (message.session as { sessionId?: string }).sessionId === id,
    );
    expect(announced.session).toMatchObject({ sessionId: id, state: "running", remainingSec: 1440 });
  });

  it("drops a socket that stayed silent for more than 15 s and opens a new one", async () => {
    await boot();
    expect(sockets).toHaveLength(1);
    const first = sockets[0];
    const closes: unknown[][] = [];
    const close = first.close.bind(first);
    first.close = (...args: Parameters<WebSocket["close"]>) => {
      closes.push(args);
      close(...args);
    };
    shiftMs += 15_000;
    await tick();
    expect(closes).toEqual([]);
    shiftMs += 1000;
    await tick();
    expect(closes).toEqual([[1000, "silent"]]);
    expect(sockets).toHaveLength(2);
    await vi.waitFor(() => expect(snapshot().sentinel.connected).toBe(true));
  });

  it("starts no link while the settings have no device token", async () => {
    store = await openLocalStoreWith(null);
    await writeSyncSettings(store.storage, { mode: "synced", baseUrl: server.baseUrl, graceLifts: 2 });
    native = fakeNativeSide();
    controller = createSessionController(native, async () => store, page, environment);
    await vi.waitFor(() => expect(snapshot().sentinel.graceLifts).toBe(2));
    await tick();
    expect(snapshot().sentinel).toMatchObject({ available: false, connected: false });
    expect(sockets).toEqual([]);
  });

  it("starts the link when new settings are announced, and senses once the user enables it", async () => {
    store = await openLocalStoreWith(null);
    native = fakeNativeSide();
    controller = createSessionController(native, async () => store, page, environment);
    await vi.waitFor(() => expect(snapshot().ready).toBe(true));
    expect(snapshot().sentinel.available).toBe(false);

    computer = await registerDevice(server.baseUrl, snapshot().deviceId as string, "linux");
    phoneDevice = await registerDevice(server.baseUrl, `phone-${randomId()}`, "ios");
    await pairByCode(server.baseUrl, computer, phoneDevice);
    await writeSyncSettings(store.storage, {
      mode: "synced",
      baseUrl: server.baseUrl,
      deviceToken: computer.token,
      deviceId: computer.deviceId,
    });
    settingsChanged?.();
    await vi.waitFor(() => expect(snapshot().sentinel).toMatchObject({ available: true, connected: true, enabled: false }));

    phone = await connectPhone(server.baseUrl, phoneDevice);
    phone.send({ type: "session_start", sessionId: "phone-session", plannedSec: 600 });
    await vi.waitFor(() => expect(snapshot().remoteSession).not.toBeNull());
    expect(snapshot().sentinel.sensing).toBe(false);
    controller.setSensingEnabled(true);
    expect(snapshot().sentinel).toMatchObject({ enabled: true, sensing: true });
    await phone.next("sentinel_arm", (message) => message.fromDeviceId === computer.deviceId);
    await vi.waitFor(async () => expect((await readSyncSettings(store.storage)).senseForPairedDevices).toBe(true));
  });

  it("blocks the rules of every environment while the phone runs a session, and refuses a local start", async () => {
    await boot();
    phone.send({ type: "session_start", sessionId: "phone-session", plannedSec: 1500, remainingSec: 1200, locked: true });
    await vi.waitFor(() => expect(snapshot().remoteSession?.session.sessionId).toBe("phone-session"));
    const lists = rulesToPolicyLists(snapshot().rules);
    expect(lists.apps.length + lists.domains.length).toBeGreaterThan(0);
    const [policy] = native.callsOf("set_block_policy").at(-1) as [{ endsAt: number; strict: boolean }];
    expect(policy).toMatchObject({ apps: lists.apps, domains: lists.domains, strict: true });
    expect(Math.abs(policy.endsAt - (now() + 1_200_000))).toBeLessThan(5000);

    controller.start(25, "deep", null);
    expect(state().lifecycle).toBe("idle");
    expect(native.callsOf("bring_window_forward")).toHaveLength(1);

    phone.send({ type: "session_end", sessionId: "phone-session" });
    await vi.waitFor(() => expect(snapshot().remoteSession).toBeNull());
    expect(native.calls.at(-1)).toEqual(["clear_block_policy", true]);
  });

  it("senses for the phone's session: input after idle is a lift on the channel, and waits in the queue while offline", async () => {
    await boot(true);
    phone.send({ type: "session_start", sessionId: "phone-session", plannedSec: 1500, remainingSec: 1500 });
    await phone.next("sentinel_arm", (message) => message.sessionId === "phone-session");
    expect(snapshot().sentinel.sensing).toBe(true);

    /** Moves the clock on and makes sure the computer's socket heard something since. */
    async function later(ms: number) {
      shiftMs += ms;
      const heard = received.length;
      phone.send({ type: "sentinel_beat", sessionId: "phone-session" });
      await vi.waitFor(() => expect(received.length).toBeGreaterThan(heard));
    }

    /** Input comes back after idle time, lasts 10 s and stops again; the idle question is 60 s. */
    async function pickup(): Promise<number> {
      idleSec = 0;
      await tick();
      const startedAt = now();
      await later(70_000);
      idleSec = 60;
      await tick();
      return startedAt;
    }

    await tick();
    idleSec = 61;
    await tick();
    const first = await pickup();
    await later(4000);
    await tick();
    const lift = await phone.next("lift");
    expect(lift).toMatchObject({ sessionId: "phone-session", fromDeviceId: computer.deviceId, source: "screen_on" });
    expect(Date.parse(lift.atUtc as string)).toBe(first);
    expect(lift.durationSec).toBe(10);
    expect(lift.queued).toBeUndefined();

    const second = await pickup();
    sockets.at(-1)?.close();
    await vi.waitFor(() => expect(snapshot().sentinel.connected).toBe(false));
    shiftMs += 4000;
    await tick();
    await vi.waitFor(async () => expect(await readQueue(store.storage)).toHaveLength(2));
    expect((await readQueue(store.storage))[1]).not.toHaveProperty("deliveredAtUtc");
    await vi.waitFor(() => expect(snapshot().sentinel.connected).toBe(true));

    phone.send({ type: "sentinel_flush", sessionId: "phone-session" });
    const resent = [await phone.next("lift"), await phone.next("lift")];
    expect(resent.map((message) => [Date.parse(message.atUtc as string), message.durationSec, message.queued])).toEqual([
      [first, 10, true],
      [second, 10, true],
    ]);
    await vi.waitFor(async () =>
      expect((await readQueue(store.storage)).every((entry) => entry.deliveredAtUtc !== undefined)).toBe(true),
    );
  });
});
