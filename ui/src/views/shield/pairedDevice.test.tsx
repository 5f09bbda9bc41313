import { act, configure, render, screen } from "@testing-library/react";
import { startLanServer, type TestLanServer } from "../../companion/testSupport/lanServer";
import { pairByCode, registerDevice, type Registration } from "../../companion/testSupport/scriptedPhone";
import { writeSyncSettings } from "../../companion/syncSettings";
import { memoryKeyValueStore } from "../../session/store/keyValueStore";
import type { KeyValueStore } from "../../session/store/repositories";
import { DEVICES_CHANGED_EVENT } from "../../companion/linkNotices";
import { usePairedPhone } from "./usePairedPhone";

// Answers come from a real server process on a shared machine; give them time.
configure({ asyncUtilTimeout: 5000 });

function PairedChip({ storage }: { storage: KeyValueStore }) {
  const paired = usePairedPhone(storage);
  return <p>{paired === null ? "Asking" : paired ? "Paired device: yes" : "Paired device: no"}</p>;
}

describe("the Shield's paired device", () => {
  let server: TestLanServer;
  let computer: Registration;
  let storage: KeyValueStore;

  beforeEach(async () => {
    server = await startLanServer();
    // "Pair a phone" registers this computer with its own LAN server and links to it, as here.
    computer = await registerDevice(server.baseUrl, "desktop-00112233445566778899aabbccddeeff", "linux");
    storage = memoryKeyValueStore();
    await writeSyncSettings(storage, {
      mode: "synced",
      baseUrl: server.baseUrl,
      deviceToken: computer.token,
      accountId: computer.accountId,
      deviceId: computer.deviceId,
      senseForPairedDevices: false,
    });
  });

  afterEach(() => server.stop());

  it("does not count this computer's own link, and counts a phone once one has joined", async () => {
    render(<PairedChip storage={storage} />);
    expect(await screen.findByText("Paired device: no")).toBeInTheDocument();

    const phone = await registerDevice(server.baseUrl, "phone-0001", "android");
    await pairByCode(server.baseUrl, computer, phone);
    act(() => {
      window.dispatchEvent(new Event(DEVICES_CHANGED_EVENT));
    });
    expect(await screen.findByText("Paired device: yes")).toBeInTheDocument();
  });

  it("is false while nothing is linked", async () => {
    render(<PairedChip storage={memoryKeyValueStore()} />);
    expect(await screen.findByText("Paired device: no")).toBeInTheDocument();
  });
});
