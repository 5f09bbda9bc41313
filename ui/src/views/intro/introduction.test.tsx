import { act, fireEvent, screen } from "@testing-library/react";
import { readPrefs } from "../../session/prefs";
import { bootedEngine, renderWith, type Harness } from "../testHarness";
import { Introduction } from "./Introduction";
import { IntroductionGate } from "./IntroductionGate";

describe("the introduction", () => {
  let harness: Harness;
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  const progress = () => screen.getByRole("progressbar", { name: "Setup progress" });
  const back = () => screen.getByRole("button", { name: "Back" });
  const main = (name: string) => screen.getByRole("button", { name });
  const acknowledgement = () => screen.getByRole("checkbox", { name: "Got it" });
  const filledSegments = () => progress().querySelectorAll("[data-filled]").length;

  async function showIntroduction(onFinish = () => {}) {
    harness = await bootedEngine();
    renderWith(harness.engine, <Introduction onFinish={onFinish} phoneCard={<section>Connect your phone</section>} />);
  }

  it("opens on the welcome step without moving the focus", async () => {
    await showIntroduction();
    expect(progress()).toHaveAttribute("aria-valuetext", "Welcome, step 1 of 3");
    expect(filledSegments()).toBe(1);
    expect(back()).toBeDisabled();
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("Block distractions. Get real work done.");
    expect(screen.getByText("Pick a time")).toBeInTheDocument();
    expect(document.activeElement).toBe(document.body);
  });

  it("moves forward and back, filling the progress and focusing each step's heading at the top", async () => {
    await showIntroduction();
    const scroller = document.querySelector<HTMLElement>(".intro__scroller")!;
    scroller.scrollTop = 300;
    expect(scroller.scrollTop).toBe(300);
    fireEvent.click(main("Continue"));
    const setUp = screen.getByRole("heading", { level: 1, name: "Allow Calmora to see which app is open" });
    expect(document.activeElement).toBe(setUp);
    expect(scroller.scrollTop).toBe(0);
    expect(progress()).toHaveAttribute("aria-valuetext", "Set up, step 2 of 3");
    expect(filledSegments()).toBe(2);
    expect(back()).toBeEnabled();

    fireEvent.click(back());
    expect(document.activeElement).toBe(screen.getByRole("heading", { level: 1, name: /^Block distractions/ }));
    expect(progress()).toHaveAttribute("aria-valuetext", "Welcome, step 1 of 3");
    expect(filledSegments()).toBe(1);
  });

  it("keeps 'I understand' disabled until 'Got it' is ticked, and keeps the tick across steps", async () => {
    await showIntroduction();
    fireEvent.click(main("Continue"));
    expect(acknowledgement()).toHaveAttribute("aria-checked", "false");
    expect(main("I understand")).toBeDisabled();

    fireEvent.click(acknowledgement());
    fireEvent.click(acknowledgement());
    expect(main("I understand")).toBeDisabled();
    fireEvent.click(acknowledgement());
    expect(acknowledgement()).toHaveAttribute("aria-checked", "true");
    expect(main("I understand")).toBeEnabled();

    fireEvent.click(back());
    fireEvent.click(main("Continue"));
    expect(acknowledgement()).toHaveAttribute("aria-checked", "true");
    fireEvent.click(main("I understand"));
    expect(progress()).toHaveAttribute("aria-valuetext", "Your phone, step 3 of 3");
    expect(filledSegments()).toBe(3);
    expect(document.activeElement).toHaveTextContent("At a desk, the interruption is usually the phone");
    expect(screen.getByText("Connect your phone")).toBeInTheDocument();
  });

  it("says why 'I understand' waits, and leads to the box it waits for", async () => {
    await showIntroduction();
    fireEvent.click(main("Continue"));
    expect(main("I understand")).toHaveAccessibleDescription("Tick “Got it” to continue");
    fireEvent.click(screen.getByRole("button", { name: "Tick “Got it” to continue" }));
    expect(acknowledgement()).toHaveFocus();
    fireEvent.click(acknowledgement());
    expect(screen.queryByRole("button", { name: "Tick “Got it” to continue" })).toBeNull();
    expect(main("I understand")).not.toHaveAccessibleDescription();
  });

  it.each(["Skip for now", "Start focusing"])("finishes once with %j", async (button) => {
    const onFinish = vi.fn();
    await showIntroduction(onFinish);
    fireEvent.click(main("Continue"));
    fireEvent.click(acknowledgement());
    fireEvent.click(main("I understand"));
    fireEvent.click(main(button));
    fireEvent.click(main(button));
    expect(onFinish).toHaveBeenCalledTimes(1);
  });

  it("shows the phone step without a card when none is given", async () => {
    harness = await bootedEngine();
    renderWith(harness.engine, <Introduction onFinish={() => {}} />);
    fireEvent.click(main("Continue"));
    fireEvent.click(acknowledgement());
    fireEvent.click(main("I understand"));
    expect(screen.getByText("You can skip this and connect a phone later from Settings.")).toBeInTheDocument();
  });
});

describe("the set-up step's permission panel", () => {
  let harness: Harness;
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  async function showSetUp(platform: string) {
    harness = await bootedEngine();
    harness.native.permissions = { platform, accessibility: platform !== "unknown", screenRecording: platform !== "unknown" };
    await act(() => harness.engine.refreshPermissions());
    renderWith(harness.engine, <Introduction onFinish={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
  }

  it("on a Linux desktop has nothing to set up and sees the app and its title", async () => {
    await showSetUp("linux");
    expect(screen.getByText(/^Nothing to set up\. On Linux, Calmora can already see/)).toBeInTheDocument();
    expect(screen.getByText(/^Calmora sees the app in front and its window title/)).toBeInTheDocument();
    expect(screen.queryByText(/trusted mode/)).not.toBeInTheDocument();
  });

  it("in a browser tab sees nothing and explains trusted mode", async () => {
    await showSetUp("unknown");
    expect(screen.getByText(/^Running outside the desktop shell/)).toBeInTheDocument();
    expect(screen.getByText(/^Not watching anything/)).toBeInTheDocument();
    expect(screen.getByText(/sessions are recorded in trusted mode/)).toBeInTheDocument();
  });

  it("reads the permissions again when the window gains the focus", async () => {
    await showSetUp("unknown");
    harness.native.permissions = { platform: "linux", accessibility: true, screenRecording: true };
    expect(screen.getByText(/^Running outside the desktop shell/)).toBeInTheDocument();
    await act(async () => {
      window.dispatchEvent(new FocusEvent("focus"));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByText(/^Nothing to set up\./)).toBeInTheDocument();
    expect(screen.queryByText(/trusted mode/)).not.toBeInTheDocument();
  });
});

describe("the introduction gate", () => {
  let harness: Harness;
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  it("shows the introduction until it is finished, then stores introSeen and shows the layout", async () => {
    harness = await bootedEngine({ introSeen: false });
    renderWith(harness.engine, <IntroductionGate>the layout</IntroductionGate>);
    expect(screen.queryByText("the layout")).not.toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Got it" }));
    fireEvent.click(screen.getByRole("button", { name: "I understand" }));
    fireEvent.click(screen.getByRole("button", { name: "Skip for now" }));
    expect(screen.getByText("the layout")).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect((await readPrefs(harness.engine.snapshot.get().storage!)).introSeen).toBe(true);
  });

  it("goes straight to the layout once seen", async () => {
    harness = await bootedEngine({ introSeen: true });
    renderWith(harness.engine, <IntroductionGate>the layout</IntroductionGate>);
    expect(screen.getByText("the layout")).toBeInTheDocument();
    expect(screen.queryByRole("progressbar")).not.toBeInTheDocument();
  });
});
