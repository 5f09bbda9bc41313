import { memoryKeyValueStore } from "../session/store/keyValueStore";
import type { KeyValueStore } from "../session/store/repositories";
import { PAIRING_OUTSIDE_SHELL } from "../bridge/desktop";
import { lanHttpClient } from "./lanHttpClient";
import { keepThisComputerRegistered, runPairing, type PairingSide } from "./pairing";
import { startLanServer, type TestLanServer } from "./testSupport/lanServer";
import { PairingPhone } from "./testSupport/pairingPhone";
import { listDevices, listJoinRequests } from "./requests";
import { SYNC_SETTINGS_CHANGED_EVENT } from "./linkNotices";
import { readSyncSettings, writeSyncSettings } from "./syncSettings";

const DESKTOP_ID = "desktop-5f0c1a2b3c4d5e6f708192a3b4c5d6e7";

let server: TestLanServer;
let store: KeyValueStore;
let settingsEvents: number;
const countEvent = () => {
  settingsEvents += 1;
};

function side(overrides: Partial<PairingSide> = {}): PairingSide {
  return {
    startLan: async () => ({ port: server.port, addresses: ["192.168.1.20", "10.0.0.5"] }),
    firewallStatus: async () => "blocked",
    userAgent: "Mozilla/5.0 (X11; Linux x86_64)",
    registerDesktop: (request) => server.registerDesktop(request),
    ...overrides,
  };
}

beforeAll(async () => {
  server = await startLanServer();
});

afterAll(async () => {
  await server?.stop();
});

beforeEach(() => {
  store = memoryKeyValueStore();
  settingsEvents = 0;
  window.addEventListener(SYNC_SETTINGS_CHANGED_EVENT, countEvent);
});

afterEach(() => {
  window.removeEventListener(SYNC_SETTINGS_CHANGED_EVENT, countEvent);
});

describe("pairing procedure", () => {
  it("registers this computer, shows a code that a phone claims, and joins the phone to this account", async () => {
    const outcome = await runPairing(store, DESKTOP_ID, side());
    if (!outcome.ok) throw new Error(outcome.message);

    const settings = await readSyncSettings(store);
    expect(settings).toMatchObject({ mode: "synced", baseUrl: server.baseUrl, deviceId: DESKTOP_ID });
    expect(settings.deviceToken).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(settingsEvents).toBe(1);
    expect(outcome.shown).toMatchObject({ address: "192.168.1.20", knownDeviceIds: [DESKTOP_ID] });
    expect(outcome.shown.code).toMatch(/^\d{6}$/);
    expect(outcome.firewall).toBe("blocked");

    const phone = await new PairingPhone(server.baseUrl, "phone-claims-0001", "Pixel 8").register();
    expect((await phone.claim(outcome.shown.code)).body).toMatchObject({ accountId: settings.accountId });
    expect(await phone.deviceIds()).toEqual([DESKTOP_ID, "phone-claims-0001"]);
  });

  it("reuses the registration on a second run and replaces the earlier code", async () => {
    const first = await runPairing(store, DESKTOP_ID, side());
    const second = await runPairing(store, DESKTOP_ID, side({ firewallStatus: async () => "allowed" }));
    if (!first.ok || !second.ok) throw new Error("pairing failed");

    expect(settingsEvents).toBe(1);
    expect(second.settings.deviceToken).toBe(first.settings.deviceToken);
    expect(second.firewall).toBe("allowed");
    const phone = await new PairingPhone(server.baseUrl, "phone-late-0001", "Late phone").register();
    if (first.shown.code !== second.shown.code) {
      expect((await phone.claim(first.shown.code)).status).toBe(404);
    }
    expect((await phone.claim(second.shown.code)).status).toBe(200);
  });

  it("registers again when the settings point at another server", async () => {
    await writeSyncSettings(store, { mode: "synced", baseUrl: "http://127.0.0.1:1", deviceToken: "old-token" });
    const outcome = await runPairing(store, DESKTOP_ID, side());
    if (!outcome.ok) throw new Error(outcome.message);
    expect(outcome.settings.baseUrl).toBe(server.baseUrl);
    expect(outcome.settings.deviceToken).not.toBe("old-token");
    const devices = await listDevices(lanHttpClient(server.baseUrl, outcome.settings.deviceToken));
    expect(devices.ok).toBe(true);
  });

  it.each([
    ["no address", [] as string[], null],
    ["the first address", ["172.16.0.9", "192.168.1.20"], "172.16.0.9"],
  ])("shows %s", async (_case, addresses, shown) => {
    const outcome = await runPairing(store, DESKTOP_ID, side({ startLan: async () => ({ port: server.port, addresses }) }));
    expect(outcome.ok && outcome.shown.address).toBe(shown);
  });

  it("counts a failed or odd firewall answer as unknown", async () => {
    const failed = await runPairing(store, DESKTOP_ID, side({ firewallStatus: async () => Promise.reject(new Error("no")) }));
    const odd = await runPairing(store, DESKTOP_ID, side({ firewallStatus: async () => "maybe" }));
    expect(failed.ok && failed.firewall).toBe("unknown");
    expect(odd.ok && odd.firewall).toBe("unknown");
  });

  it("registers this computer again, in its account, when the app lost its token or the server forgot it", async () => {
    const first = await runPairing(store, DESKTOP_ID, side());
    if (!first.ok) throw new Error(first.message);
    const lost = memoryKeyValueStore();
    const again = await runPairing(lost, DESKTOP_ID, side());
    if (!again.ok) throw new Error(again.message);
    expect(again.settings.accountId).toBe(first.settings.accountId);
    expect(again.settings.deviceToken).not.toBe(first.settings.deviceToken);

    // The first store's token is no longer known: its next pairing registers again.
    const renewed = await runPairing(store, DESKTOP_ID, side());
    if (!renewed.ok) throw new Error(renewed.message);
    expect(renewed.settings.deviceToken).not.toBe(first.settings.deviceToken);
    expect((await listDevices(lanHttpClient(server.baseUrl, renewed.settings.deviceToken))).ok).toBe(true);
    expect(settingsEvents).toBe(3);
  });

  it("confirms a computer registered before the server kept its own device, keeping its token, so it may answer join requests", async () => {
    // Registered over HTTP, as the app did before it registered through the command bridge.
    const earlier = await new PairingPhone(
      server.baseUrl,
      "desktop-0a1b2c3d4e5f60718293a4b5c6d7e8f9",
      "Calmora on desktop",
      "linux",
    ).register();
    await writeSyncSettings(store, {
      mode: "synced",
      baseUrl: server.baseUrl,
      deviceToken: earlier.token,
      accountId: earlier.accountId,
      deviceId: earlier.deviceId,
    });
    const client = lanHttpClient(server.baseUrl, earlier.token);
    expect(await listJoinRequests(client)).toMatchObject({ ok: false, status: 403 });

    const kept = await keepThisComputerRegistered(store, server.baseUrl, earlier.deviceId, side().registerDesktop!, "X11; Linux");
    expect(kept).toMatchObject({ ok: true, settings: { deviceToken: earlier.token, accountId: earlier.accountId } });
    expect(settingsEvents).toBe(0);
    expect(await listJoinRequests(client)).toMatchObject({ ok: true, requests: [] });
  });

  it.each([
    [
      "the LAN server cannot start",
      side({ startLan: async () => Promise.reject(new Error(PAIRING_OUTSIDE_SHELL)) }),
      PAIRING_OUTSIDE_SHELL,
    ],
    [
      "this computer cannot be registered",
      side({ registerDesktop: async () => Promise.reject(new Error("invalid_device_id")) }),
      "The computer would not register this device.",
    ],
  ])("stops with a message when %s, and leaves the settings alone", async (_case, pairingSide, message) => {
    const outcome = await runPairing(store, DESKTOP_ID, pairingSide);
    expect(outcome.ok).toBe(false);
    expect(!outcome.ok && outcome.message).toMatch(message);
    expect((await readSyncSettings(store)).mode).toBe("local");
    expect(settingsEvents).toBe(0);
  });

  it("stops with a message when the server cannot be reached", async () => {
    const outcome = await runPairing(store, DESKTOP_ID, side({ startLan: async () => ({ port: 1, addresses: [] }) }));
    expect(outcome.ok).toBe(false);
    expect(!outcome.ok && outcome.message).toMatch(/^Could not reach the computer/);
  });
});
