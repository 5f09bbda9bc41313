import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { Dialog, DIALOG_CLOSE_MS } from "./Dialog";
import { ClosePrompt, MainShell } from "./MainShell";
import { fakeNativeSide } from "../controller/fakeNativeSide";
import { createSessionController } from "../controller/sessionController";
import { bootedEngine, testPage, type Harness } from "./testHarness";
import { showToast, ToastHost, TOAST_LEAVING_MS, TOAST_SHOWN_MS } from "./toasts";

function DialogOpener({ dismissable = true }: { dismissable?: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open
      </button>
      {open ? (
        <Dialog labelledBy="t" dismissable={dismissable} onDismiss={() => setOpen(false)}>
          <h2 id="t">Title</h2>
          <button type="button">First</button>
          <button type="button" disabled>
            Off
          </button>
          <button type="button">Last</button>
        </Dialog>
      ) : null}
    </>
  );
}

describe("Dialog", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("keeps the focus inside, closes on Escape after 180 ms and gives the focus back", () => {
    render(<DialogOpener />);
    const opener = screen.getByRole("button", { name: "Open" });
    opener.focus();
    fireEvent.click(opener);
    const first = screen.getByRole("button", { name: "First" });
    const last = screen.getByRole("button", { name: "Last" });
    expect(first).toHaveFocus();
    fireEvent.keyDown(first, { key: "Tab" });
    expect(last).toHaveFocus();
    fireEvent.keyDown(last, { key: "Tab" });
    expect(first).toHaveFocus();
    fireEvent.keyDown(first, { key: "Tab", shiftKey: true });
    expect(last).toHaveFocus();
    fireEvent.keyDown(last, { key: "Escape" });
    fireEvent.keyDown(last, { key: "Escape" });
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS - 1));
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(opener).toHaveFocus();
  });

  it("stays open on Escape and a scrim press when not dismissable", () => {
    render(<DialogOpener dismissable={false} />);
    fireEvent.click(screen.getByRole("button", { name: "Open" }));
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    fireEvent.mouseDown(document.querySelector(".scrim")!);
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });
});

describe("toasts", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("keeps three at most and removes each after it has been shown and has left", () => {
    render(<ToastHost />);
    act(() => ["one", "two", "three", "four"].forEach((body) => showToast(body)));
    expect(screen.getByRole("status").textContent).toBe("twothreefour");
    act(() => vi.advanceTimersByTime(TOAST_SHOWN_MS));
    expect(document.querySelectorAll(".toast[data-out]")).toHaveLength(3);
    act(() => vi.advanceTimersByTime(TOAST_LEAVING_MS));
    expect(screen.getByRole("status").textContent).toBe("");
  });
});

describe("the main shell", () => {
  let harness: Harness;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  it("shows the introduction first, and the layout once it has been seen", async () => {
    harness = await bootedEngine();
    render(<MainShell engine={harness.engine} />);
    expect(screen.queryByRole("navigation", { name: "Pages" })).toBeNull();
    await act(() => harness.engine.updatePrefs({ introSeen: true }));
    expect(screen.getByRole("navigation", { name: "Pages" })).toBeInTheDocument();
  });

  it("switches pages from the rail and the keyboard, and opens settings with Ctrl+,", async () => {
    harness = await bootedEngine({ introSeen: true });
    render(<MainShell engine={harness.engine} />);
    expect(screen.getByRole("button", { name: "Focus" })).toHaveAttribute("aria-current", "page");
    fireEvent.keyDown(document.body, { key: "2", ctrlKey: true });
    expect(screen.getByRole("button", { name: "Shield" })).toHaveAttribute("aria-current", "page");
    fireEvent.click(screen.getByRole("button", { name: "Journey" }));
    expect(screen.getByRole("button", { name: "Journey" })).toHaveAttribute("aria-current", "page");
    fireEvent.keyDown(document.body, { key: ",", ctrlKey: true });
    expect(screen.getByRole("dialog", { name: "Settings" })).toBeInTheDocument();
    fireEvent.keyDown(document.body, { key: "1", ctrlKey: true });
    expect(screen.getByRole("button", { name: "Journey" })).toHaveAttribute("aria-current", "page");
  });

  it("names each rail button's shortcut in its tooltip", async () => {
    harness = await bootedEngine({ introSeen: true });
    render(<MainShell engine={harness.engine} />);
    const tips = ["Focus", "Shield", "Journey", "Settings"].map((name) => {
      const button = screen.getByRole("button", { name });
      return [button.getAttribute("title"), button.getAttribute("aria-keyshortcuts")];
    });
    expect(tips).toEqual([
      ["Focus (Ctrl+1)", "Control+1"],
      ["Shield (Ctrl+2)", "Control+2"],
      ["Journey (Ctrl+3)", "Control+3"],
      ["Settings (Ctrl+,)", "Control+,"],
    ]);
  });

  it("opens each page from the rail scrolled to the top", async () => {
    harness = await bootedEngine({ introSeen: true });
    render(<MainShell engine={harness.engine} />);
    const content = document.querySelector("main.content") as HTMLElement;
    content.scrollTop = 400;
    fireEvent.click(screen.getByRole("button", { name: "Shield" }));
    expect(content.scrollTop).toBe(0);
    content.scrollTop = 250;
    fireEvent.click(screen.getByRole("button", { name: "Journey" }));
    expect(content.scrollTop).toBe(0);
  });

  it("shows how a session ended on the Focus page, announcing it when it ended on another page", async () => {
    harness = await bootedEngine({ introSeen: true });
    render(<MainShell engine={harness.engine} />);
    act(() => harness.engine.start(25, "rapid", null));
    fireEvent.click(screen.getByRole("button", { name: "Journey" }));
    act(() => harness.engine.end());
    expect(screen.getByRole("button", { name: "Focus" })).toHaveAttribute("aria-current", "page");
    expect(screen.getByRole("heading", { name: "Session ended" })).toBeInTheDocument();
    expect(harness.native.callsOf("notify_session_end")).toEqual([["Session ended · 0 min of Rapid focus", ""]]);
  });
});

describe("the close prompt", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    [true, "Keep it running in the background? You can reopen Calmora from its icon in the system tray."],
    [
      false,
      "Keep it running in the background? This desktop shows no tray icon, so reopen Calmora from the app grid or by starting it again.",
    ],
  ])("with a tray shown: %s, says how to come back", (trayShown, text) => {
    render(<ClosePrompt locked={false} trayShown={trayShown} onEndAndQuit={() => {}} onDismiss={() => {}} />);
    expect(screen.getByRole("dialog", { name: "A session is still running" })).toHaveAccessibleDescription(text);
    expect(screen.getByRole("button", { name: "Keep running" })).toHaveFocus();
  });
});

describe("the layout's keyboard", () => {
  let harness: Harness;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  it.each([
    ["Ctrl+Alt+1", { key: "1", ctrlKey: true, altKey: true }, false],
    ["Ctrl+Super+1", { key: "1", ctrlKey: true, metaKey: true }, false],
    ["Ctrl+1", { key: "1", ctrlKey: true }, true],
  ])("%s is taken by the layout: %s", async (_name, keys, taken) => {
    harness = await bootedEngine({ introSeen: true });
    render(<MainShell engine={harness.engine} />);
    const event = new KeyboardEvent("keydown", { ...keys, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(taken);
  });

  it("shows the boot screen until the controller is ready", async () => {
    const engine = createSessionController(fakeNativeSide(), () => new Promise(() => {}), testPage);
    render(<MainShell engine={engine} />);
    expect(screen.getByRole("status")).toHaveTextContent("Opening your vault…");
    await act(() => vi.advanceTimersByTimeAsync(8000));
    expect(screen.queryByText("Opening your vault…")).toBeNull();
    engine.dispose();
  });
});
