import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { FocusPage } from "./FocusPage";
import { Ring } from "./Ring";
import { bootedEngine, renderWith, type Harness } from "./testHarness";
import { HOLD_MS } from "./useHold";

function EditableRing({ initial }: { initial: number }) {
  const [minutes, setMinutes] = useState(initial);
  return <Ring fraction={minutes / 180} editing={{ minutes, onChange: setMinutes }} />;
}

describe("the ring slider", () => {
  it.each([
    [25, ["ArrowUp", "ArrowRight"], 35],
    [170, ["PageUp"], 180],
    [10, ["ArrowDown", "ArrowLeft"], 5],
    [90, ["Home"], 5],
    [90, ["End"], 180],
    [90, ["PageDown"], 75],
  ])("from %s, keys %j give %s", (initial, keys, expected) => {
    render(<EditableRing initial={initial} />);
    const slider = screen.getByRole("slider", { name: "Session length" });
    for (const key of keys) fireEvent.keyDown(slider, { key });
    expect(slider).toHaveAttribute("aria-valuenow", String(expected));
    expect(slider).toHaveAttribute("aria-valuetext", `${expected} minutes`);
  });

  it.each([
    [
      "clockwise past the top from 175 stays at 180",
      175,
      [
        { x: 190, y: 20 },
        { x: 215, y: 26 },
      ],
      180,
    ],
    [
      "anticlockwise past the top from 10 stays at 5",
      10,
      [
        { x: 180, y: 24 },
        { x: 160, y: 27 },
      ],
      5,
    ],
    ["a quarter turn is 45", 100, [{ x: 360, y: 190 }], 45],
  ])("dragging %s", (_name, initial, points, expected) => {
    render(<EditableRing initial={initial} />);
    const slider = screen.getByRole("slider");
    slider.getBoundingClientRect = () => ({ left: 0, top: 0, width: 380, height: 380 }) as DOMRect;
    let captured = false;
    Object.assign(slider, {
      setPointerCapture: () => (captured = true),
      hasPointerCapture: () => captured,
    });
    const [first, ...rest] = points;
    fireEvent.pointerDown(slider, { button: 0, pointerId: 1, clientX: first.x, clientY: first.y });
    for (const point of rest) fireEvent.pointerMove(slider, { pointerId: 1, clientX: point.x, clientY: point.y });
    expect(slider).toHaveAttribute("aria-valuenow", String(expected));
  });
});

describe("the start screen", () => {
  let harness: Harness;
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date(2026, 2, 2, 9, 41, 20) });
  });
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  async function showStart(prefs: Parameters<typeof bootedEngine>[0] = {}) {
    harness = await bootedEngine(prefs);
    renderWith(harness.engine, <FocusPage shown onShowShield={() => {}} />);
  }
  const lifecycle = () => harness.engine.snapshot.get().state.lifecycle;

  it("previews what is blocked until when", async () => {
    await showStart({ lastPlannedMin: 25, lastEnvironment: "deep" });
    await act(() => harness.engine.addRule("deep", "block", "youtube"));
    await act(() => harness.engine.addRule("deep", "block", "slack.exe"));
    expect(screen.getByText(/^Quiets/).textContent).toMatch(/^Quiets 1 site and 2 apps on this computer until 10:06( AM)?\.$/);
  });

  it("names an environment without block rules", async () => {
    await showStart();
    expect(screen.getByText(/^Nothing is on the/).textContent).toContain("Nothing is on the Deep block list yet.");
  });

  it("starts on Space from the page but not from the intention field", async () => {
    await showStart({ level: "firm" });
    const field = screen.getByPlaceholderText("What will you focus on?");
    field.focus();
    fireEvent.keyDown(field, { key: " " });
    expect(lifecycle()).toBe("idle");
    field.blur();
    fireEvent.keyDown(document.body, { key: " ", repeat: true });
    expect(lifecycle()).toBe("idle");
    fireEvent.keyDown(document.body, { key: " " });
    expect(lifecycle()).toBe("running");
  });

  it("starts on Enter in the intention field with the trimmed intention", async () => {
    await showStart({ level: "gentle", lastPlannedMin: 50 });
    const field = screen.getByPlaceholderText("What will you focus on?");
    fireEvent.change(field, { target: { value: "  Draft the talk " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(harness.engine.snapshot.get().state).toMatchObject({
      lifecycle: "running",
      intention: "Draft the talk",
      plannedSec: 3000,
    });
  });

  describe("at the locked level", () => {
    beforeEach(() => showStart({ level: "locked", strictMode: true }));

    it("does not start on Enter, nor on a hold released early", async () => {
      const field = screen.getByPlaceholderText("What will you focus on?");
      fireEvent.keyDown(field, { key: "Enter" });
      const button = screen.getByRole("button", { name: "Hold to lock in" });
      fireEvent.pointerDown(button, { button: 0 });
      expect(button).toHaveTextContent("Keep holding…");
      act(() => vi.advanceTimersByTime(1000));
      fireEvent.pointerUp(button);
      act(() => vi.advanceTimersByTime(HOLD_MS));
      expect(lifecycle()).toBe("idle");
      expect(button).toHaveTextContent("Hold to lock in");
    });

    it.each([
      ["leaving the button", (b: HTMLElement) => fireEvent.pointerLeave(b)],
      ["losing the focus", (b: HTMLElement) => fireEvent.blur(b)],
      ["a cancelled pointer", (b: HTMLElement) => fireEvent.pointerCancel(b)],
    ])("cancels the hold on %s", async (_name, cancel) => {
      const button = screen.getByRole("button", { name: "Hold to lock in" });
      fireEvent.pointerDown(button, { button: 0 });
      act(() => vi.advanceTimersByTime(600));
      cancel(button);
      act(() => vi.advanceTimersByTime(HOLD_MS));
      expect(lifecycle()).toBe("idle");
    });

    it("starts a locked session after 1.2 s of holding Space on the page", async () => {
      fireEvent.keyDown(document.body, { key: " " });
      act(() => vi.advanceTimersByTime(HOLD_MS - 1));
      expect(lifecycle()).toBe("idle");
      act(() => vi.advanceTimersByTime(1));
      expect(lifecycle()).toBe("running");
      expect(harness.engine.snapshot.get().locked).toBe(true);
    });
  });
});
