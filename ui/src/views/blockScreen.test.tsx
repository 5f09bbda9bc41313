import { act, fireEvent, render, screen } from "@testing-library/react";
import type { InterstitialPayload } from "../controller/interstitialPayload";
import { BlockScreenView } from "./BlockScreen";
import { appInitial, breathOffsetMs, breathScale, breathWord, countdown, driftOffset } from "./blockScreenModel";

const SHOWN = Date.UTC(2026, 2, 2, 9, 41);

const payload = (changes: Partial<InterstitialPayload> = {}): InterstitialPayload => ({
  app: "Firefox",
  title: "Cats - YouTube",
  shownAtMs: SHOWN,
  delaySec: 5,
  intention: "Write the essay",
  environment: "deep",
  pattern: "youtube",
  allowOnly: false,
  hard: true,
  gentle: false,
  locked: false,
  endsAtMs: SHOWN + 600_000,
  plannedSec: 1500,
  motion: "system",
  ...changes,
});

describe("the block screen", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: SHOWN + 3000 });
  });
  afterEach(() => vi.useRealTimers());

  it.each<[string, Partial<InterstitialPayload>, string, RegExp, boolean]>([
    [
      "plain",
      {},
      "Not right now.",
      /^You chose to focus on Write the essay\. It will be here when your session ends\. Matched “youtube”\.$/,
      true,
    ],
    [
      "gentle",
      { gentle: true },
      "Take one breath.",
      /^You’re focusing on Write the essay\. Cats - YouTube is on your block list for this session\. Matched “youtube”\.$/,
      false,
    ],
    [
      "gentle without a title or an intention",
      { gentle: true, title: null, pattern: null, intention: null, environment: "learning" },
      "Take one breath.",
      /^You’re in a Learning focus session\. Firefox is on your block list for this session\.$/,
      false,
    ],
    [
      "gentle, in allow-only mode",
      { gentle: true, pattern: null, allowOnly: true, title: "notes.txt - Text Editor" },
      "Take one breath.",
      /^You’re focusing on Write the essay\. notes\.txt - Text Editor is not on the allowed list for this session\.$/,
      false,
    ],
    [
      "plain, in allow-only mode without an intention",
      { pattern: null, allowOnly: true, intention: null, environment: "rapid" },
      "Not right now.",
      /^You chose a Rapid focus session\. It will be here when your session ends\. It is not on the allowed list for Rapid sessions\.$/,
      true,
    ],
    [
      "locked",
      { locked: true, gentle: true },
      "This can wait.",
      /^You chose to focus on Write the essay\. This stays closed until the session ends\./,
      true,
    ],
    ["plain without a planned length", { plannedSec: 0 }, "Not right now.", /It will be here/, false],
    ["locked without an end", { locked: true, endsAtMs: null }, "This can wait.", /This stays closed/, false],
  ])("%s", (_name, changes, heading, lead, hasCountdown) => {
    render(<BlockScreenView payload={payload(changes)} onBack={() => {}} />);
    expect(screen.getByRole("heading")).toHaveTextContent(heading);
    expect(document.querySelector(".block__lead")?.textContent).toMatch(lead);
    expect(screen.queryByRole("timer") !== null).toBe(hasCountdown);
  });

  it.each<[string, Partial<InterstitialPayload>, string, string | null, string]>([
    ["a site matched in a browser's title", { app: "Chromium", pattern: "youtube" }, "youtube", "in Chromium", "C"],
    ["an app matched by its name", { app: "Steam", title: "Store", pattern: "steam" }, "steam", null, "S"],
    ["an app that is not allowed", { app: "Xmessage", title: "cats", pattern: null, allowOnly: true }, "Xmessage", null, "X"],
  ])("strikes through what was blocked: %s", (_name, changes, struck, beneath, initial) => {
    render(<BlockScreenView payload={payload(changes)} onBack={() => {}} />);
    expect(document.querySelector(".block__pill s")).toHaveTextContent(struck);
    expect(document.querySelector(".block__app")?.textContent ?? null).toBe(beneath);
    expect(document.querySelector(".block__initial")).toHaveTextContent(initial);
  });

  it("shows the countdown to the session's end and names the time left", () => {
    render(<BlockScreenView payload={payload()} onBack={() => {}} />);
    expect(screen.getByRole("timer", { name: "9:57 left in this session" })).toBeInTheDocument();
  });

  it("says when a locked block ends, or that it ends with the session", () => {
    const { rerender } = render(<BlockScreenView payload={payload({ locked: true, endsAtMs: null })} onBack={() => {}} />);
    expect(document.querySelector(".block__note")).toHaveTextContent(
      "Locked until the session ends — even Calmora can’t open it early",
    );
    rerender(<BlockScreenView payload={payload({ locked: true })} onBack={() => {}} />);
    expect(document.querySelector(".block__note")?.textContent).not.toContain("the session ends");
    expect(document.querySelector(".block")).toHaveAttribute("data-level", "locked");
  });

  it("answers back to focus from its one button, which has the focus", () => {
    const onBack = vi.fn();
    render(<BlockScreenView payload={payload()} onBack={onBack} />);
    const button = screen.getByRole("button", { name: "Back to focus" });
    expect(button).toHaveFocus();
    fireEvent.click(button);
    expect(onBack).toHaveBeenCalledOnce();
  });

  it("sets the breath back by the time since the screen came up and keeps it for the same interstitial", () => {
    const { rerender } = render(<BlockScreenView payload={payload({ gentle: true })} onBack={() => {}} />);
    const breath = () => document.querySelector<HTMLElement>(".breath");
    const filled = () => document.querySelector<HTMLElement>(".breath__fill")?.style.transform;
    expect(filled()).toBe("scaleX(0.300)");
    const first = breath();
    act(() => vi.advanceTimersByTime(2000));
    rerender(<BlockScreenView payload={payload({ gentle: true, endsAtMs: SHOWN + 900_000 })} onBack={() => {}} />);
    expect(breath()).toBe(first);
    expect(filled()).toBe("scaleX(0.500)");
    rerender(<BlockScreenView payload={payload({ gentle: true, shownAtMs: SHOWN + 4000 })} onBack={() => {}} />);
    expect(breath()).not.toBe(first);
    expect(filled()).toBe("scaleX(0.100)");
  });
});

describe("block screen helpers", () => {
  it.each([
    ["firefox", "F"],
    ["  éclair ", "É"],
    ["", "?"],
    ["   ", "?"],
  ])("the pill of %j shows %s", (app, letter) => {
    expect(appInitial(app)).toBe(letter);
  });

  it.each([
    [0, 1000, 1000],
    [0, 25_000, 10_000],
    [5000, 1000, 0],
  ])("a breath shown at %s and seen at %s is %s ms in", (shownAt, now, offset) => {
    expect(breathOffsetMs(shownAt, now)).toBe(offset);
  });

  it.each([
    [0, "Breathe in"],
    [0.38, "Breathe in"],
    [0.4, null],
    [0.41, "Hold"],
    [0.48, "Hold"],
    [0.5, null],
    [0.51, "Breathe out"],
    [1, "Breathe out"],
  ])("at %s of the breath the word is %s", (progress, word) => {
    expect(breathWord(progress)).toBe(word);
  });

  it.each([
    [0, 0.55],
    [0.2, 0.775],
    [0.4, 1],
    [0.45, 1],
    [0.75, 0.775],
    [1, 0.55],
  ])("at %s of the breath the orb is at %s of its size", (progress, scale) => {
    expect(breathScale(progress)).toBeCloseTo(scale, 3);
  });

  it.each([
    [0, 0, 0],
    [13_000, 3, -2],
    [26_000, 6, -4],
    [39_000, 3, -2],
    [52_000, 0, 0],
  ])("%s ms after the screen came up the glows have drifted by (%s%%, %s%%)", (ms, x, y) => {
    expect(driftOffset(ms).x).toBeCloseTo(x, 3);
    expect(driftOffset(ms).y).toBeCloseTo(y, 3);
  });

  it.each([
    [60_500, 120, 61, 61 / 120],
    [-5000, 120, 0, 0],
    [600_000, 300, 600, 1],
  ])("ending %s ms from now of %s s planned leaves %s s", (inMs, plannedSec, remainingSec, fraction) => {
    expect(countdown(1000 + inMs, plannedSec, 1000)).toEqual({ remainingSec, fraction });
  });
});
