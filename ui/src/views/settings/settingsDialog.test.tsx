import { act, fireEvent, screen, within } from "@testing-library/react";
import { useEffect, useState } from "react";
import { prefsFromText, PREFS_KEY, type DesktopPrefs } from "../../session/prefs";
import { DIALOG_CLOSE_MS } from "../Dialog";
import { ToastHost } from "../toasts";
import { bootedEngine, renderWith, type Harness } from "../testHarness";
import { SettingsDialog } from "./SettingsDialog";
import type { SiteBlockingControl } from "./siteBlockingRowView";

/** Site blocking as its hook reports it: not ready on opening, ready after a set-up that succeeds. */
function siteBlockingStandIn() {
  const calls = { status: 0, setup: 0 };
  function use(): SiteBlockingControl {
    const [ready, setReady] = useState<boolean | null>(null);
    const [note, setNote] = useState<string | null>(null);
    useEffect(() => {
      calls.status += 1;
      setReady(false);
    }, []);
    return {
      ready,
      note,
      settingUp: false,
      setUp: () => {
        calls.setup += 1;
        setReady(true);
        setNote("Done. Firefox, Chrome, Chromium, Edge and Brave now block your sites.");
      },
    };
  }
  return { calls, use };
}

describe("the settings dialog", () => {
  let harness: Harness;
  let onClose: ReturnType<typeof vi.fn<() => void>>;
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date(2026, 2, 2, 9, 0, 0) });
  });
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  async function openSettings(
    prefs: Partial<DesktopPrefs> = {},
    slots: { phoneCard?: string; useSiteBlocking?: () => SiteBlockingControl } = {},
  ) {
    harness = await bootedEngine(prefs);
    onClose = vi.fn<() => void>();
    renderWith(
      harness.engine,
      <SettingsDialog
        onClose={onClose}
        phoneCard={slots.phoneCard ? <p>{slots.phoneCard}</p> : undefined}
        useSiteBlocking={slots.useSiteBlocking}
      />,
    );
  }

  const settings = () => screen.getByRole("dialog", { name: "Settings" });
  const prefs = () => harness.engine.snapshot.get().prefs;
  async function storedPrefs(): Promise<DesktopPrefs> {
    await act(() => vi.advanceTimersByTimeAsync(0));
    return prefsFromText(await harness.engine.snapshot.get().storage!.getItem(PREFS_KEY));
  }
  async function storedRaw(): Promise<Record<string, unknown>> {
    await act(() => vi.advanceTimersByTimeAsync(0));
    return JSON.parse((await harness.engine.snapshot.get().storage!.getItem(PREFS_KEY))!);
  }

  async function recordSessions(count: number) {
    for (let index = 0; index < count; index += 1) {
      act(() => harness.engine.start(25, "deep", null));
      await act(() => vi.advanceTimersByTimeAsync(120_000));
      act(() => harness.engine.end());
      act(() => harness.engine.dismissSummary());
    }
    await act(() => vi.advanceTimersByTimeAsync(0));
  }

  it.each<[string, string, keyof DesktopPrefs, string]>([
    ["Theme", "Dark", "scheme", "dark"],
    ["Theme", "Light", "scheme", "light"],
    ["Motion", "Reduced", "motion", "reduced"],
    ["Motion", "Full", "motion", "full"],
  ])("the %s choice %j writes %s %j", async (group, option, key, value) => {
    await openSettings();
    fireEvent.click(within(screen.getByRole("radiogroup", { name: group })).getByRole("radio", { name: option }));
    expect(prefs()[key]).toBe(value);
    expect((await storedPrefs())[key]).toBe(value);
    expect(within(screen.getByRole("radiogroup", { name: group })).getByRole("radio", { name: option })).toHaveAttribute(
      "aria-checked",
      "true",
    );
  });

  it("recolours at once and follows the system again with System", async () => {
    await openSettings({ scheme: "system" });
    const theme = within(screen.getByRole("radiogroup", { name: "Theme" }));
    fireEvent.click(theme.getByRole("radio", { name: "Light" }));
    expect(harness.engine.snapshot.get().scheme).toBe("light");
    fireEvent.click(theme.getByRole("radio", { name: "System" }));
    expect(harness.engine.snapshot.get().scheme).toBe("dark");
    expect((await storedPrefs()).scheme).toBe("system");
  });

  it("writes whole minutes from 1 to 120, and keeps the stored value with a note for anything else", async () => {
    await openSettings({ idleMinutes: 5 });
    const field = screen.getByRole("spinbutton", { name: "Pause after this many minutes without input" });
    expect(field).toHaveValue(5);
    fireEvent.change(field, { target: { value: "12" } });
    expect(prefs().idleMinutes).toBe(12);
    fireEvent.change(field, { target: { value: "90" } });
    expect(prefs().idleMinutes).toBe(90);
    expect((await storedPrefs()).idleMinutes).toBe(90);
    for (const refused of ["999", "0", "-3", "2.5"]) {
      fireEvent.change(field, { target: { value: refused } });
      expect(prefs().idleMinutes).toBe(90);
      expect(field).toHaveAccessibleDescription("Enter whole minutes from 1 to 120. It stays at 90 until then.");
      expect(field).toHaveAttribute("aria-invalid", "true");
    }
    expect((await storedRaw()).idleMinutes).toBe(90);
    fireEvent.blur(field);
    expect(field).toHaveValue(90);
    expect(field).not.toHaveAccessibleDescription();
  });

  it("writes nothing for an emptied minutes field and shows the stored value again when it loses the focus", async () => {
    await openSettings({ idleMinutes: 7 });
    const field = screen.getByRole("spinbutton", { name: "Pause after this many minutes without input" });
    fireEvent.change(field, { target: { value: "" } });
    expect(field).toHaveValue(null);
    expect(prefs().idleMinutes).toBe(7);
    fireEvent.blur(field);
    expect(field).toHaveValue(7);
  });

  it("lists the keyboard shortcuts of the window and of the desktop", async () => {
    await openSettings();
    const rows = (list: HTMLElement) => Array.from(list.querySelectorAll(".settings-keys__row")).map((row) => row.textContent);
    expect(rows(screen.getByLabelText("In Calmora"))).toEqual([
      "Ctrl+1Show the Focus page",
      "Ctrl+2Show the Shield page",
      "Ctrl+3Show the Journey page",
      "Ctrl+,Open the settings",
      "SpaceBegin a session from the Focus page (hold it to lock one in)",
      "EscClose a dialog or a list",
    ]);
    expect(rows(screen.getByLabelText("Anywhere on the desktop, while Calmora runs"))).toEqual([
      "Ctrl+Shift+SStart a session with the last length and focus mode",
      "Ctrl+Shift+PPause the session",
      "Ctrl+Shift+RResume the session",
      "Ctrl+Shift+EEnd the session",
    ]);
  });

  it("toggles whether app names are stored", async () => {
    await openSettings({ storeAppNames: false });
    const toggle = screen.getByRole("switch", { name: "Record which app interrupted a session" });
    expect(toggle).toHaveAttribute("aria-checked", "false");
    fireEvent.click(toggle);
    expect(toggle).toHaveAttribute("aria-checked", "true");
    expect((await storedPrefs()).storeAppNames).toBe(true);
    fireEvent.click(toggle);
    expect((await storedPrefs()).storeAppNames).toBe(false);
  });

  it("shows the Linux wording, the permissions and the footer", async () => {
    await openSettings();
    expect(within(settings()).getByText("System follows your desktop.")).toBeInTheDocument();
    expect(within(settings()).getByText(/^Calmora sees the app in front/)).toBeInTheDocument();
    expect(within(settings()).getByText(/^Nothing to set up\. On Linux/)).toBeInTheDocument();
    expect(within(settings()).getByText("Everything stays on your devices.")).toBeInTheDocument();
    expect(within(settings()).queryByText(/^Calmora \d/)).not.toBeInTheDocument();
  });

  it("shows the desktop app's version in the footer and which way site blocking works", async () => {
    const siteBlocking = siteBlockingStandIn();
    await openSettings({}, { useSiteBlocking: siteBlocking.use });
    harness.native.permissions = { ...harness.native.permissions, version: "3.2.0", siteBlockingMode: "helper" };
    await act(() => harness.engine.refreshPermissions());
    expect(within(settings()).getByText("Calmora 3.2.0")).toBeInTheDocument();
    const group = within(screen.getByRole("region", { name: "Site blocking" }));
    expect(group.getByText(/system helper writes only your block list\.$/)).toBeInTheDocument();
  });

  it("shows the devices group with the card it is given", async () => {
    await openSettings({}, { phoneCard: "the phone card" });
    expect(within(screen.getByRole("region", { name: "Devices" })).getByText("the phone card")).toBeInTheDocument();
  });

  it("reads site blocking once on opening, and after a successful set-up shows it on", async () => {
    const siteBlocking = siteBlockingStandIn();
    await openSettings({}, { useSiteBlocking: siteBlocking.use });
    const group = within(screen.getByRole("region", { name: "Site blocking" }));
    expect(group.getByText("Turn on site blocking in browsers")).toBeInTheDocument();
    expect(
      group.getByText(/^A one-time set-up with your password so Firefox, Chrome, Chromium, Edge and Brave/),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole("switch", { name: "Record which app interrupted a session" }));
    expect(siteBlocking.calls).toEqual({ status: 1, setup: 0 });

    fireEvent.click(group.getByRole("button", { name: "Turn on" }));
    expect(group.getByText("Browsers refuse blocked sites")).toBeInTheDocument();
    expect(group.getByText("Done. Firefox, Chrome, Chromium, Edge and Brave now block your sites.")).toBeInTheDocument();
    expect(group.getByRole("button", { name: "On" })).toBeDisabled();
    expect(siteBlocking.calls).toEqual({ status: 1, setup: 1 });
  });

  it("leaves the devices and site-blocking groups out without them", async () => {
    await openSettings();
    expect(screen.queryByRole("region", { name: "Devices" })).not.toBeInTheDocument();
    expect(screen.queryByRole("region", { name: "Site blocking" })).not.toBeInTheDocument();
    expect(screen.getByRole("region", { name: "Your data" })).toBeInTheDocument();
  });

  it("counts the stored sessions in the singular and the plural, and says where they live", async () => {
    await openSettings();
    expect(screen.getByText("0 sessions stored on this machine")).toBeInTheDocument();
    expect(screen.getByText("In memory only, until the packaged app is running.")).toBeInTheDocument();
    await recordSessions(1);
    expect(screen.getByText("1 session stored on this machine")).toBeInTheDocument();
    await recordSessions(1);
    expect(screen.getByText("2 sessions stored on this machine")).toBeInTheDocument();
  });

  it("asks before deleting: Cancel keeps everything, and Escape closes only the question", async () => {
    await openSettings();
    await recordSessions(2);
    const deleteAll = screen.getByRole("button", { name: "Delete all sessions" });
    deleteAll.focus();
    fireEvent.click(deleteAll);
    const question = screen.getByRole("alertdialog", { name: "Delete every session on this machine?" });
    expect(question).toHaveAccessibleDescription("This cannot be undone.");
    expect(document.activeElement).toBe(within(question).getByRole("button", { name: "Cancel" }));

    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument();
    expect(settings()).toBeInTheDocument();
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(deleteAll);

    fireEvent.click(screen.getByRole("button", { name: "Delete all sessions" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument();
    expect(harness.engine.snapshot.get().history).toHaveLength(2);
  });

  it("deletes every session after 'Delete everything'", async () => {
    await openSettings();
    await recordSessions(2);
    fireEvent.click(screen.getByRole("button", { name: "Delete all sessions" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete everything" }));
    await act(() => vi.advanceTimersByTimeAsync(DIALOG_CLOSE_MS));
    expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument();
    expect(harness.engine.snapshot.get().history).toEqual([]);
    expect(screen.getByText("0 sessions stored on this machine")).toBeInTheDocument();
  });

  it("says so in a toast when the sessions could not be deleted", async () => {
    await openSettings();
    renderWith(harness.engine, <ToastHost />);
    await recordSessions(1);
    vi.spyOn(harness.engine, "deleteAllData").mockRejectedValue(new Error("database is locked"));
    fireEvent.click(screen.getByRole("button", { name: "Delete all sessions" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete everything" }));
    await act(() => vi.advanceTimersByTimeAsync(DIALOG_CLOSE_MS));
    expect(screen.getByRole("status")).toHaveTextContent("The sessions could not be deleted: database is locked");
    expect(screen.getByText("1 session stored on this machine")).toBeInTheDocument();
  });

  it("closes from its close button", async () => {
    await openSettings();
    fireEvent.click(screen.getByRole("button", { name: "Close settings" }));
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
