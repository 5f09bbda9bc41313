import { jsx as _jsx } from "react/jsx-runtime";
import { act, fireEvent, screen, within } from "@testing-library/react";
import { startLanServer } from "../companion/testSupport/lanServer";
import { openLoopbackWebSocket } from "../companion/testSupport/loopbackWebSocket";
import { connectPhone, pairByCode, registerDevice } from "../companion/testSupport/scriptedPhone";
import { writeSyncSettings } from "../companion/syncSettings";
import { fakeNativeSide } from "../controller/fakeNativeSide";
import { createSessionController } from "../controller/sessionController";
import { DEVICE_ID_KEY } from "../session/deviceId";
import { DEFAULT_PREFS, PREFS_KEY } from "../session/prefs";
import { randomId } from "../session/randomId";
import { openLocalStoreWith } from "../session/store/localStore";
import { FocusPage } from "./FocusPage";
import { renderWith, testPage } from "./testHarness";
describe("the views of a session on the phone", () => {
    let server;
    let phone;
    let controller;
    const environment = {
        now: () => Date.now(),
        every: () => () => { },
        openSocket: openLoopbackWebSocket,
        idleSeconds: async () => 0,
        onSettingsChanged: () => () => { },
    };
    async function pairedAndShown(sense = false) {
        server = await startLanServer();
        const computer = await registerDevice(server.baseUrl, `desktop-${randomId()}`, "linux");
        const phoneDevice = await registerDevice(server.baseUrl, `phone-${randomId()}`, "android");
        await pairByCode(server.baseUrl, computer, phoneDevice);
        const store = await openLocalStoreWith(null);
        await store.storage.setItem(DEVICE_ID_KEY, computer.deviceId);
        await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, starterRulesSeeded: true }));
        await writeSyncSettings(store.storage, {
            mode: "synced",
            baseUrl: server.baseUrl,
            deviceToken: computer.token,
            deviceId: computer.deviceId,
            senseForPairedDevices: sense,
        });
        controller = createSessionController(fakeNativeSide(), async () => store, testPage, environment);
        await vi.waitFor(() => expect(controller.snapshot.get().sentinel.connected).toBe(true));
        phone = await connectPhone(server.baseUrl, phoneDevice, openLoopbackWebSocket);
        renderWith(controller, _jsx(FocusPage, { shown: true, onShowShield: () => { } }));
    }
    const phoneStarts = (changes = {}) => act(async () => {
        phone.send({ type: "session_start", sessionId: "phone-session", plannedSec: 1500, remainingSec: 1200, ...changes });
        await vi.waitFor(() => expect(controller.snapshot.get().remoteSession).not.toBeNull());
    });
    afterEach(() => {
        controller?.dispose();
        phone?.close();
        server?.stop();
    });
    it("shows the countdown and sends the phone's commands, waiting for the phone to act on each", async () => {
        await pairedAndShown(true);
        await phoneStarts();
        const card = screen.getByRole("region", { name: "Session on your phone" });
        expect(within(card).getByText(/^(20:00|19:5\d)$/)).toBeInTheDocument();
        expect(within(card).getByText("Focusing · 25 minute session started on your phone.")).toBeInTheDocument();
        expect(card).toHaveTextContent("One session runs across both devices, so a new one cannot start here until this one ends. Using this computer during it counts as an interruption.");
        expect(screen.getByRole("img", { name: /^(20:00|19:5\d) left on your phone$/ })).toBeInTheDocument();
        expect(screen.queryByRole("textbox", { name: "Intention" })).toBeNull();
        fireEvent.click(within(card).getByRole("button", { name: "Pause" }));
        expect(await phone.next("session_command")).toMatchObject({ sessionId: "phone-session", command: "pause" });
        expect(within(card).getByRole("button", { name: "Pause" })).toBeDisabled();
        expect(within(card).getByRole("button", { name: "End session" })).toBeDisabled();
        await act(async () => {
            phone.send({ type: "heartbeat", sessionId: "phone-session", state: "paused", remainingSec: 1100 });
            await vi.waitFor(() => expect(within(card).getByText("Paused on the phone.")).toBeInTheDocument());
        });
        expect(within(card).getByText("18:20")).toBeInTheDocument();
        expect(within(card).getByRole("button", { name: "Resume" })).toBeEnabled();
        fireEvent.click(within(card).getByRole("button", { name: "End session" }));
        const dialog = screen.getByRole("alertdialog", { name: "End this session?" });
        expect(dialog).toHaveTextContent("It ends on your phone too, and is saved as it stands.");
        expect(within(dialog).getByRole("button", { name: "Keep focusing" })).toHaveFocus();
        fireEvent.click(within(dialog).getByRole("button", { name: "End session" }));
        expect(await phone.next("session_command")).toMatchObject({ command: "end" });
        await act(async () => {
            phone.send({ type: "session_end", sessionId: "phone-session" });
            await vi.waitFor(() => expect(screen.getByRole("textbox", { name: "Intention" })).toBeInTheDocument());
        });
    });
    it("offers no commands for a locked session", async () => {
        await pairedAndShown();
        await phoneStarts({ locked: true });
        const card = screen.getByRole("region", { name: "Session on your phone" });
        expect(card).toHaveTextContent("Strict session · locked until the time runs out, here and on the phone.");
        expect(within(card).queryAllByRole("button")).toEqual([]);
        expect(card).not.toHaveTextContent("Using this computer");
    });
    it("says it is reconnecting and disables the commands while the link is down", async () => {
        await pairedAndShown();
        await phoneStarts();
        await act(async () => {
            server.stop();
            await vi.waitFor(() => expect(controller.snapshot.get().sentinel.connected).toBe(false));
        });
        const card = screen.getByRole("region", { name: "Session on your phone" });
        expect(within(card).getByText("Reconnecting to your phone…")).toBeInTheDocument();
        expect(within(card).getByRole("button", { name: "Pause" })).toBeDisabled();
    });
    it("tells the running view when the phone watches this session for pickups", async () => {
        await pairedAndShown();
        act(() => controller.start(25, "deep", null));
        await phone.next("session_started");
        expect(document.querySelector(".run-line")).toHaveTextContent(/^0m in$/);
        await act(async () => {
            phone.send({ type: "sentinel_arm", sessionId: controller.snapshot.get().state.id });
            await vi.waitFor(() => expect(document.querySelector(".run-line")).toHaveTextContent("0m in · A paired device is watching for phone pickups."));
        });
    });
});
