import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { platformFromUserAgent, registerThisComputer } from "./desktopRegistration";
import { lanHttpClient } from "./lanHttpClient";
import { messageFor } from "./messages";
import { startLanServer, type TestLanServer } from "./testSupport/lanServer";
import { PairingPhone } from "./testSupport/pairingPhone";
import { answerJoinRequest, listDevices, listJoinRequests, requestPairCode, unpairDevice } from "./requests";

const DESKTOP_ID = "desktop-0123456789abcdef0123456789abcdef";
const LINUX_AGENT = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15";

let server: TestLanServer;

beforeAll(async () => {
  server = await startLanServer();
});

afterAll(async () => {
  await server?.stop();
});

/** This computer's device, registered the way the app does it (the server process stands in for the bridge). */
async function registeredDesktop(deviceId = DESKTOP_ID, heldToken: string | null = null) {
  const registered = await registerThisComputer(server.registerDesktop, deviceId, LINUX_AGENT, heldToken);
  if (!registered.ok) throw new Error(registered.error);
  return { registered, client: lanHttpClient(server.baseUrl, registered.deviceToken) };
}

describe("request functions against the LAN server", () => {
  it("registers this computer and keeps its account when it registers again", async () => {
    const first = await registeredDesktop();
    const kept = await registeredDesktop(DESKTOP_ID, first.registered.deviceToken);
    const lost = await registeredDesktop();
    expect(first.registered).toMatchObject({ ok: true, deviceId: DESKTOP_ID });
    expect(first.registered.deviceToken).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(kept.registered.deviceToken).toBe(first.registered.deviceToken);
    expect(lost.registered.deviceToken).not.toBe(first.registered.deviceToken);
    expect(lost.registered.accountId).toBe(first.registered.accountId);
  });

  it("reports a registration that the native side refused with its reason", async () => {
    expect(await registerThisComputer(server.registerDesktop, "short", LINUX_AGENT, null)).toEqual({
      ok: false,
      status: 0,
      error: "registration_failed",
      detail: "invalid_device_id",
    });
    expect(messageFor("registration_failed", "invalid_device_id")).toBe("The computer would not register this device.");
  });

  it("answers join requests only for this computer's own device, whose id no other program can take over", async () => {
    await registeredDesktop("desktop-guarded-0001");
    const program = await new PairingPhone(server.baseUrl, "program-local-0001", "A program", "linux").register();
    expect(await listJoinRequests(lanHttpClient(server.baseUrl, program.token))).toEqual({
      ok: false,
      status: 403,
      error: "local_only",
    });
    const takeOver = new PairingPhone(server.baseUrl, "desktop-guarded-0001", "A program", "linux");
    await expect(takeOver.register()).rejects.toThrow(/409 \{"error":"device_exists"\}/);
  });

  it("pairs a phone by code, lists it and unpairs it", async () => {
    const { client } = await registeredDesktop("desktop-pairs-by-code");
    const code = await requestPairCode(client);
    if (!code.ok) throw new Error(code.error);
    expect(code.code).toMatch(/^\d{6}$/);
    expect(code.expiresInSec).toBe(120);

    const phone = await new PairingPhone(server.baseUrl, "phone-pixel-0001", "Pixel 8").register();
    expect((await phone.claim(code.code)).status).toBe(200);

    const listed = await listDevices(client);
    if (!listed.ok) throw new Error(listed.error);
    expect(listed.devices.map(({ id, name, platform, isCurrent }) => ({ id, name, platform, isCurrent }))).toEqual([
      { id: "desktop-pairs-by-code", name: "Calmora on desktop", platform: "linux", isCurrent: true },
      { id: "phone-pixel-0001", name: "Pixel 8", platform: "android", isCurrent: false },
    ]);

    expect(await unpairDevice(client, "phone-pixel-0001")).toEqual({ ok: true, id: "phone-pixel-0001" });
    expect(await phone.isSignedIn()).toBe(false);
    const after = await listDevices(client);
    expect(after.ok && after.devices.map((device) => device.id)).toEqual(["desktop-pairs-by-code"]);
  });

  it("answers join requests and refuses a second answer", async () => {
    const { client, registered } = await registeredDesktop("desktop-answers-joins");
    const phone = await new PairingPhone(server.baseUrl, "phone-asks-0001", "Ada's iPhone", "ios").register();
    const requestId = await phone.askToJoin();

    const waiting = await listJoinRequests(client);
    expect(waiting.ok && waiting.requests.map(({ requestId: id, name, platform }) => ({ id, name, platform }))).toEqual([
      { id: requestId, name: "Ada's iPhone", platform: "ios" },
    ]);

    expect(await answerJoinRequest(client, requestId, true)).toEqual({
      ok: true,
      status: "approved",
      accountId: registered.accountId,
      movedSessions: 0,
    });
    expect((await phone.joinStatus(requestId)).status).toBe("approved");
    expect(await answerJoinRequest(client, requestId, false)).toEqual({
      ok: false,
      status: 404,
      error: "invalid_or_expired",
    });
    const left = await listJoinRequests(client);
    expect(left.ok && left.requests).toEqual([]);
  });

  it.each([["the server's code", () => unpairDevice(lanHttpClient(server.baseUrl, "no-such-token"), "x"), 401, "unauthorized"]])(
    "reports %s",
    async (_case, send, status, error) => {
      expect(await send()).toEqual({ ok: false, status, error });
    },
  );

  it("refuses to unpair the only device of an account with its message", async () => {
    const { client } = await registeredDesktop("desktop-alone-0001");
    const refused = await unpairDevice(client, "desktop-alone-0001");
    expect(refused).toEqual({ ok: false, status: 409, error: "last_device" });
    expect(!refused.ok && messageFor(refused.error, refused.detail)).toMatch(/^This is the only device on the account/);
  });

  it("encodes the device id into the path", async () => {
    const { client } = await registeredDesktop("desktop-encodes-0001");
    expect(await unpairDevice(client, "../pair/code")).toEqual({ ok: false, status: 404, error: "unknown_device" });
  });
});

describe("request failures", () => {
  let other: Server;
  let otherUrl: string;

  beforeAll(async () => {
    other = createServer((_request, response) => {
      response.writeHead(502, { "content-type": "text/html" });
      response.end("<html>Bad gateway</html>");
    });
    await new Promise<void>((done) => other.listen(0, "127.0.0.1", done));
    otherUrl = `http://127.0.0.1:${(other.address() as AddressInfo).port}`;
  });

  afterAll(async () => {
    await new Promise((done) => other.close(done));
  });

  it("reads a body that is not JSON as non_json_response", async () => {
    expect(await listDevices(lanHttpClient(otherUrl, "token"))).toEqual({
      ok: false,
      status: 502,
      error: "non_json_response",
    });
  });

  it("falls back to the function's own code when the body names none", async () => {
    const empty = createServer((_request, response) => {
      response.writeHead(500);
      response.end();
    });
    await new Promise<void>((done) => empty.listen(0, "127.0.0.1", done));
    const url = `http://127.0.0.1:${(empty.address() as AddressInfo).port}`;
    try {
      const client = lanHttpClient(url, "token");
      expect(await requestPairCode(client)).toEqual({ ok: false, status: 500, error: "pair_code_failed" });
      expect(await listJoinRequests(client)).toEqual({ ok: false, status: 500, error: "join_requests_failed" });
      expect(await answerJoinRequest(client, "r", true)).toEqual({ ok: false, status: 500, error: "invalid_or_expired" });
    } finally {
      await new Promise((done) => empty.close(done));
    }
  });

  it("turns an unreachable server into offline with the failure as detail", async () => {
    const closed = createServer();
    await new Promise<void>((done) => closed.listen(0, "127.0.0.1", done));
    const port = (closed.address() as AddressInfo).port;
    await new Promise((done) => closed.close(done));

    const result = await listDevices(lanHttpClient(`http://127.0.0.1:${port}`, "token"));
    expect(result).toMatchObject({ ok: false, status: 0, error: "offline" });
    expect(!result.ok && result.detail).toBeTruthy();
    expect(messageFor("offline")).toMatch(/^Could not reach the computer/);
  });
});

describe("messages and platform", () => {
  it.each([
    ["invalid_code_format", undefined, "The pairing code is six digits."],
    ["some_new_code", "A detail from the server.", "A detail from the server."],
    ["some_new_code", undefined, "some_new_code"],
    ["constructor", undefined, "constructor"],
  ])("%s with detail %j shows %j", (code, detail, text) => {
    expect(messageFor(code, detail)).toBe(text);
  });

  it.each([
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", "macos"],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "windows"],
    ["Mozilla/5.0 (X11; Linux x86_64)", "linux"],
    ["", "linux"],
  ])("%s registers as %s", (agent, platform) => {
    expect(platformFromUserAgent(agent)).toBe(platform);
  });
});
