import { act, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { startLanServer, type LanServerProcess } from "../../companion/pairingTestSupport/lanServerProcess";
import { ScriptedPhone } from "../../companion/pairingTestSupport/scriptedPhone";
import { scriptedSide, type ScriptedSide } from "../../companion/pairingTestSupport/scriptedSide";
import { readSyncSettings, writeSyncSettings } from "../../companion/syncSettings";
import { memoryKeyValueStore } from "../../session/store/keyValueStore";
import type { KeyValueStore } from "../../session/store/repositories";
import { CODE_TICK_MS, ConnectPhoneCard, DEVICE_POLL_MS, FIREWALL_POLL_MS, type SensingSwitch } from "./ConnectPhoneCard";

// Answers come from a real server process on a shared machine; give them time.
configure({ asyncUtilTimeout: 5000 });

const DESKTOP_ID = "desktop-00112233445566778899aabbccddeeff";
const NO_PHONE = "Optional. No phone is connected, and everything stays on this computer.";

let server: LanServerProcess;
let store: KeyValueStore;
let clockOffsetMs: number;
const now = () => Date.now() + clockOffsetMs;

beforeAll(async () => {
  server = await startLanServer();
});

afterAll(async () => {
  await server?.stop();
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  store = memoryKeyValueStore();
  clockOffsetMs = 0;
});

afterEach(() => {
  vi.useRealTimers();
});

async function advance(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
}

/** Waits for a condition outside the page, such as a stored value, with real timeouts between checks. */
async function eventually(check: () => Promise<void>): Promise<void> {
  for (let attempt = 0; attempt < 100; attempt += 1) {
    try {
      await check();
      return;
    } catch {
      await new Promise((done) => setTimeout(done, 10));
    }
  }
  await check();
}

function renderCard(side: ScriptedSide, sensing: SensingSwitch | null = null) {
  return render(<ConnectPhoneCard storage={store} deviceId={DESKTOP_ID} sensing={sensing} side={side} now={now} />);
}

async function showCode(): Promise<string> {
  fireEvent.click(await screen.findByRole("button", { name: "Pair a phone" }));
  const shown = await screen.findByTestId("pairing-code");
  // Let the effects that start the polling timers run before a test moves the clock.
  await act(async () => {});
  return shown.textContent ?? "";
}

describe("Connect your phone card", () => {
  it("pairs a phone by code, lists it with its labels and unpairs it after confirmation", async () => {
    const side = scriptedSide(server.port);
    const toggles: boolean[] = [];
    renderCard(side, { enabled: false, setEnabled: (flag) => toggles.push(flag) });
    expect(await screen.findByText(NO_PHONE)).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Pair a phone" })).toBeInTheDocument();
    expect(screen.queryByRole("switch")).toBeNull();

    const code = await showCode();
    expect(code).toMatch(/^\d{3} \d{3}$/);
    expect(screen.getByText("Works for 120s more")).toBeInTheDocument();
    expect(screen.getByText("192.168.1.20")).toBeInTheDocument();
    expect(screen.getByText("Waiting for the phone…")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "New code" })).toBeInTheDocument();

    const phone = await new ScriptedPhone(server.baseUrl, "phone-card-0001", "Pixel 8").register();
    expect((await phone.claim(code.replace(" ", ""))).status).toBe(200);
    await eventually(async () => {
      await advance(DEVICE_POLL_MS);
      expect(
        screen.getByText("Paired with Pixel 8. A session you start here now counts each time you pick up that phone."),
      ).toBeInTheDocument();
    });
    expect(screen.queryByTestId("pairing-code")).toBeNull();
    expect(screen.getByText("Connected to Pixel 8.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Connect another phone" })).toBeInTheDocument();
    const row = within(screen.getByRole("list", { name: "Paired devices" })).getByRole("listitem");
    expect(row).toHaveTextContent("Pixel 8");
    expect(row).toHaveTextContent("Android · Active now");

    fireEvent.click(screen.getByRole("switch"));
    expect(toggles).toEqual([true]);
    const forgiven = screen.getByRole("spinbutton", { name: /Interruptions forgiven per session/ });
    fireEvent.change(forgiven, { target: { value: "3" } });
    await eventually(async () => expect((await readSyncSettings(store)).graceLifts).toBe(3));
    fireEvent.change(forgiven, { target: { value: "9" } });
    await waitFor(() => expect(forgiven).toHaveValue(5));
    expect((await readSyncSettings(store)).graceLifts).toBe(5);

    fireEvent.click(within(row).getByRole("button", { name: "Unpair" }));
    const confirm = await screen.findByRole("alertdialog", { name: "Unpair Pixel 8?" });
    expect(confirm).toHaveTextContent("This device will stop sharing sessions immediately.");
    fireEvent.click(within(confirm).getByRole("button", { name: "Unpair" }));
    await screen.findByText("Unpaired. Your sessions on both devices are still there.");
    expect(screen.getByText(NO_PHONE)).toBeInTheDocument();
    expect(await phone.isSignedIn()).toBe(false);
  });

  it("counts the seconds down and offers a new code once the code expired", async () => {
    renderCard(scriptedSide(server.port, { addresses: [] }));
    await showCode();
    expect(screen.getByText("No network")).toBeInTheDocument();
    expect(screen.getByText(/This computer is not on a network\./)).toBeInTheDocument();

    clockOffsetMs = 30_000;
    await advance(CODE_TICK_MS);
    expect(screen.getByText("Works for 90s more")).toBeInTheDocument();
    clockOffsetMs = 121_000;
    await advance(CODE_TICK_MS);
    expect(screen.getByText("Expired. Press New code.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Pair a phone" })).toBeInTheDocument();
  });

  it("shows why pairing could not start", async () => {
    const side = scriptedSide(server.port);
    side.startLan = async () => Promise.reject(new Error("Pairing works in the installed Calmora app, not in a browser tab."));
    renderCard(side);
    fireEvent.click(await screen.findByRole("button", { name: "Pair a phone" }));
    await screen.findByText("Pairing works in the installed Calmora app, not in a browser tab.");
    expect(screen.queryByTestId("pairing-code")).toBeNull();
  });
});

describe("firewall banner", () => {
  const banner = () => screen.queryByRole("alert");

  it("never shows and is not checked again when phones are allowed in", async () => {
    const side = scriptedSide(server.port, { statuses: ["allowed"] });
    renderCard(side);
    await showCode();
    await advance(FIREWALL_POLL_MS * 2);
    expect(banner()).toBeNull();
    expect(side.firewallChecks).toBe(1);
  });

  it.each([
    ["blocked", "The firewall is stopping the phone from reaching this computer."],
    ["unknown", "The firewall may stop the phone from reaching this computer."],
  ])("says what %s means and checks again until phones are allowed in", async (status, lead) => {
    const side = scriptedSide(server.port, { statuses: [status, status, "allowed"] });
    renderCard(side);
    await showCode();
    expect(banner()).toHaveTextContent(lead);
    expect(banner()).toHaveTextContent("Press Allow phone connections and enter your password when the system asks.");

    await advance(FIREWALL_POLL_MS);
    await eventually(async () => expect(side.firewallChecks).toBe(2));
    expect(banner()).toHaveTextContent(lead);
    await advance(FIREWALL_POLL_MS);
    await waitFor(() => expect(banner()).toBeNull());
    await advance(FIREWALL_POLL_MS * 2);
    expect(side.firewallChecks).toBe(3);
  });

  it.each([
    ["allowed", async () => "allowed", "Done. Phones on this Wi-Fi can now reach this computer.", false],
    [
      "declined",
      async () => Promise.reject(new Error("declined")),
      "The system was not given permission, so the phone still cannot reach this computer. Press Allow phone connections again and enter your password.",
      true,
    ],
    [
      "failed (3)",
      async () => Promise.reject(new Error("firewall_failed (3)")),
      "The system could not change the setting (firewall_failed (3)). Press Allow phone connections again and enter your password when the system asks.",
      true,
    ],
  ])("answers the allow action %s", async (_case, allow, note, bannerStays) => {
    const side = scriptedSide(server.port, { statuses: ["blocked"], allow });
    renderCard(side);
    await showCode();
    fireEvent.click(screen.getByRole("button", { name: "Allow phone connections" }));
    await screen.findByText(note);
    expect(banner() !== null).toBe(bannerStays);
  });
});

describe("reading the devices", () => {
  it.each([
    ["a server that is not running as no phones", "http://127.0.0.1:1", null],
    ["a token the server no longer knows with its message", null, "This device is no longer signed in. Pair it again."],
  ])("reads %s", async (_case, baseUrl, message) => {
    await writeSyncSettings(store, { mode: "synced", baseUrl: baseUrl ?? server.baseUrl, deviceToken: "forgotten-token" });
    renderCard(scriptedSide(server.port));
    await screen.findByText(NO_PHONE);
    if (message) await screen.findByText(message);
    else {
      await act(async () => {});
      expect(screen.queryByRole("status")).toBeNull();
    }
  });

  it("clears the code and re-reads the devices", async () => {
    renderCard(scriptedSide(server.port));
    const code = await showCode();
    const phone = await new ScriptedPhone(server.baseUrl, "phone-elsewhere-1", "Moto").register();
    await phone.claim(code.replace(" ", ""));
    await act(async () => {
      window.dispatchEvent(new Event("calmora:devices-changed"));
    });
    await screen.findByText(/^Connected to/);
    expect(screen.queryByTestId("pairing-code")).toBeNull();
  });
});
