import { act, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { runPairing } from "../../companion/pairing";
import { startLanServer, type TestLanServer } from "../../companion/testSupport/lanServer";
import { PairingPhone } from "../../companion/testSupport/pairingPhone";
import { scriptedSide, type ScriptedSide } from "../../companion/testSupport/scriptedSide";
import { memoryKeyValueStore } from "../../session/store/keyValueStore";
import type { KeyValueStore } from "../../session/store/repositories";
import { ConnectPhoneCard } from "./ConnectPhoneCard";
import { JOIN_POLL_MS, JoinRequestDialog } from "./JoinRequestDialog";

// Answers come from a real server process on a shared machine; give them time.
configure({ asyncUtilTimeout: 5000 });

const DESKTOP_ID = "desktop-9a8b7c6d5e4f30211203a4b5c6d7e8f9";

let server: TestLanServer;
let store: KeyValueStore;
let side: ScriptedSide;

// Join requests are listed for the whole server, so each case starts a fresh one.
beforeEach(async () => {
  server = await startLanServer();
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  store = memoryKeyValueStore();
  side = scriptedSide(server.port);
  const paired = await runPairing(store, DESKTOP_ID, side);
  if (!paired.ok) throw new Error(paired.message);
});

afterEach(async () => {
  vi.useRealTimers();
  await server.stop();
});

async function nextPoll() {
  await act(async () => {
    vi.advanceTimersByTime(JOIN_POLL_MS);
  });
}

const phone = (id: string, name: string) => new PairingPhone(server.baseUrl, id, name).register();

describe("join request dialog", () => {
  it("asks about each phone in turn, joins the allowed one and shows it in the card", async () => {
    const first = await phone("phone-first-0001", "Pixel A");
    const second = await phone("phone-second-001", "Pixel B");
    const firstRequest = await first.askToJoin();
    const secondRequest = await second.askToJoin();

    render(
      <>
        <JoinRequestDialog storage={store} bringWindowForward={side.bringWindowForward} />
        <ConnectPhoneCard storage={store} deviceId={DESKTOP_ID} sensing={null} side={side} />
      </>,
    );

    const dialog = await screen.findByRole("alertdialog", { name: "Pixel A wants to connect" });
    expect(dialog).toHaveTextContent("A phone on your Wi-Fi asked to connect to Calmora on this computer.");
    expect(side.windowRaises).toBe(1);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.getByRole("alertdialog", { name: "Pixel A wants to connect" })).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Allow" }));
    await screen.findByRole("alertdialog", { name: "Pixel B wants to connect" });
    await waitFor(() => expect(screen.getByRole("button", { name: "Deny" })).toBeEnabled());
    expect(screen.queryByText(/Sessions now show on both devices/)).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Deny" }));
    await screen.findByText("Pixel A is connected. Sessions now show on both devices.");
    expect(screen.queryByRole("alertdialog")).toBeNull();
    await screen.findByText("Connected to Pixel A.");

    expect(await first.joinStatus(firstRequest)).toMatchObject({ status: "approved" });
    expect((await second.joinStatus(secondRequest)).status).toBe("denied");
    expect(await first.deviceIds()).toEqual([DESKTOP_ID, "phone-first-0001"]);

    await nextPoll();
    expect(side.windowRaises).toBe(1);
    const third = await phone("phone-third-0001", "Pixel C");
    await third.askToJoin();
    await nextPoll();
    await screen.findByRole("alertdialog", { name: "Pixel C wants to connect" });
    expect(side.windowRaises).toBe(2);
  });

  it("shows the message for a request that can no longer be answered", async () => {
    const asker = await phone("phone-asks-twice", "Pixel D");
    await asker.askToJoin();
    render(<JoinRequestDialog storage={store} bringWindowForward={side.bringWindowForward} />);
    await screen.findByRole("alertdialog", { name: "Pixel D wants to connect" });

    await asker.askToJoin();
    fireEvent.click(screen.getByRole("button", { name: "Allow" }));
    await screen.findByText("That code is wrong or has expired. Press New code on the computer and type the new one.");

    await nextPoll();
    await screen.findByRole("alertdialog", { name: "Pixel D wants to connect" });
    expect(screen.queryByText(/has expired/)).toBeNull();
    expect(side.windowRaises).toBe(2);
  });

  it("stays silent while the settings do not point at this computer", async () => {
    const local = memoryKeyValueStore();
    await (await phone("phone-unheard-01", "Pixel E")).askToJoin();
    render(<JoinRequestDialog storage={local} bringWindowForward={side.bringWindowForward} />);
    await nextPoll();
    await act(async () => {
      await new Promise((done) => setTimeout(done, 50));
    });
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(side.windowRaises).toBe(0);
  });
});
