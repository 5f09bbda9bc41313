import { act, fireEvent, screen, within } from "@testing-library/react";
import { INITIAL_SESSION_STATE } from "../session/sessionState";
import type { SessionRecord } from "../session/sessionRecord";
import { sessionRowDetail } from "../history/journeyTexts";
import { doneNotes } from "./DoneView";
import { FocusPage } from "./FocusPage";
import { DIALOG_CLOSE_MS } from "./Dialog";
import { timeOfDay } from "./format";
import { ROLL_STEP_MS, ROLL_STEPS } from "./RollingDigits";
import { bootedEngine, renderWith, type Harness } from "./testHarness";

describe("the running and done views", () => {
  let harness: Harness;
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date(2026, 2, 2, 9, 41, 0) });
  });
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  async function running(prefs: Parameters<typeof bootedEngine>[0], minutes = 25, intention: string | null = null) {
    harness = await bootedEngine(prefs);
    renderWith(harness.engine, <FocusPage shown onShowShield={() => {}} />);
    act(() => harness.engine.start(minutes, "deep", intention));
  }
  const lifecycle = () => harness.engine.snapshot.get().state.lifecycle;

  it("shows the firm session with its badge, heading and remaining time", async () => {
    await running({ level: "firm" }, 25, "Write the essay");
    expect(screen.getByText(/blocking on/)).toHaveTextContent("Firm · blocking on");
    expect(screen.getByRole("heading", { name: "Write the essay" })).toBeInTheDocument();
    expect(screen.getByRole("img", { name: "25:00 remaining" })).toBeInTheDocument();
    expect(screen.getByText("No interruptions logged")).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(screen.getByRole("img", { name: "24:58 remaining" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: /Pause/ })).toHaveAttribute("title", "Pause (Ctrl+Shift+P)");
  });

  it("rounds a short session's focused minutes the same way in the done view, the report and the history", async () => {
    await running({ level: "gentle" }, 5);
    await act(() => vi.advanceTimersByTimeAsync(50_000));
    act(() => harness.engine.end());
    await act(() => vi.advanceTimersByTimeAsync(1200));
    expect(screen.getByText(/of focus/).textContent).toBe("1 minute of focus · that still counts");
    fireEvent.click(screen.getByRole("button", { name: "Full report" }));
    const report = screen.getByRole("dialog", { name: "Session report" });
    expect(within(report).getByText("Focused").nextElementSibling).toHaveTextContent("1m");
    const record = harness.engine.snapshot.get().state.record as SessionRecord;
    expect(sessionRowDetail(record, Date.now())).toMatch(/ · 1m · /);
  });

  it("counts block hits apart from interruptions, and the report lists them with their recovery times", async () => {
    harness = await bootedEngine({ level: "gentle" });
    await act(() => harness.engine.addRule("deep", "block", "YouTube"));
    renderWith(harness.engine, <FocusPage shown onShowShield={() => {}} />);
    act(() => harness.engine.start(25, "deep", null));
    const show = async (window: { app: string; title: string; pid: number }, ms: number) => {
      harness.native.foreground = window;
      await act(() => vi.advanceTimersByTimeAsync(ms));
    };
    const editor = { app: "Code", title: "notes.md", pid: 2 };
    for (let attempt = 0; attempt < 2; attempt += 1) {
      await show({ app: "Chromium", title: "YouTube - Chromium", pid: 1 }, 1000);
      act(() => harness.native.answerInterstitial("back"));
      await show(editor, 2000);
    }
    act(() => harness.native.closeBlocked({ name: "steam", matched: "steam" }));
    await show(editor, 1000);
    expect(screen.getByText("No interruptions logged")).toBeInTheDocument();
    expect(screen.getByText(/^Blocked YouTube/)).toHaveTextContent("Blocked YouTube · 2× · Blocked steam");

    act(() => harness.engine.end());
    await act(() => vi.advanceTimersByTimeAsync(1200));
    fireEvent.click(screen.getByRole("button", { name: "Full report" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    const report = screen.getByRole("dialog", { name: "Session report" });
    expect(within(report).getByText("Blocked attempts", { selector: "dt" }).nextElementSibling).toHaveTextContent("3");
    const rows = within(within(report).getByRole("list", { name: "Blocked attempts" })).getAllByRole("listitem");
    expect(rows.map((row) => row.querySelector("strong")?.textContent)).toEqual([
      "Blocked YouTube",
      "Blocked YouTube",
      "Blocked steam",
    ]);
    expect(rows[0]).toHaveTextContent(/Back to focus · back at work after 0:0\d/);
    expect(rows[2]).toHaveTextContent("Closed by Calmora · back at work after 0:00");
    expect(within(report).getByText(/the block doing its job, not a lapse/)).toBeInTheDocument();
  });

  describe("painting", () => {
    const setVisibility = (state: DocumentVisibilityState) => {
      Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
      act(() => document.dispatchEvent(new Event("visibilitychange")));
    };
    afterEach(() => {
      Reflect.deleteProperty(document, "visibilityState");
      delete document.documentElement.dataset.motion;
    });
    const rolling = () => [...document.querySelectorAll<HTMLElement>(".rolling__value")];

    it("slides in only the digits that changed, in a few steps", async () => {
      await running({ level: "firm" }, 25);
      await act(() => vi.advanceTimersByTimeAsync(1000));
      expect(screen.getByRole("img", { name: "24:59 remaining" })).toBeInTheDocument();
      const moving = () =>
        rolling()
          .filter((digit) => digit.dataset.roll !== undefined)
          .map((digit) => digit.dataset.digit);
      expect(moving()).toEqual(["4", "5", "9"]);
      for (let step = 1; step < ROLL_STEPS; step++) {
        await act(() => vi.advanceTimersByTimeAsync(ROLL_STEP_MS));
        expect(moving()).toEqual(["4", "5", "9"]);
      }
      await act(() => vi.advanceTimersByTimeAsync(ROLL_STEP_MS));
      expect(moving()).toEqual([]);
    });

    it("shows the time by its digits' glyphs, and adds, removes and rewrites no text while the seconds and minutes tick", async () => {
      await running({ level: "firm" }, 25);
      await act(() => vi.advanceTimersByTimeAsync(1000));
      const changes: string[] = [];
      const observer = new MutationObserver((records) => {
        for (const record of records) {
          if (record.type === "characterData") changes.push(`text in ${record.target.parentElement?.className}`);
          for (const node of [...record.addedNodes, ...record.removedNodes])
            changes.push(`${(record.target as Element).className}: ${node.nodeName}`);
        }
      });
      observer.observe(document.body, { childList: true, subtree: true });
      observer.observe(document.querySelector(".ring__big")!, { characterData: true, subtree: true });
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(screen.getByRole("img", { name: "23:59 remaining" })).toBeInTheDocument();
      expect(
        rolling()
          .map((value) => value.dataset.digit ?? value.textContent)
          .join(""),
      ).toBe("23:59");
      observer.disconnect();
      expect(changes).toEqual([]);
    });

    it("changes digits in place when motion is reduced", async () => {
      document.documentElement.dataset.motion = "reduced";
      await running({ level: "firm" }, 25);
      await act(() => vi.advanceTimersByTimeAsync(1000));
      expect(rolling().some((digit) => digit.dataset.roll !== undefined)).toBe(false);
    });

    it("keeps the minute texts current: the time in counts pauses too, and the end time stays where the start put it", async () => {
      await running({ level: "firm" }, 25);
      const runLine = () => document.querySelector(".run-line")?.textContent;
      const endTime = () => screen.getByText(/^Ends/).querySelector("strong")?.textContent;
      await act(() => vi.advanceTimersByTimeAsync(29_000));
      expect([runLine(), endTime()]).toEqual(["0m in", timeOfDay(new Date(2026, 2, 2, 10, 6).getTime())]);
      act(() => harness.engine.pause());
      await act(() => vi.advanceTimersByTimeAsync(150_000));
      act(() => harness.engine.resume());
      await act(() => vi.advanceTimersByTimeAsync(1000));
      expect([runLine(), endTime()]).toEqual(["3m in", timeOfDay(new Date(2026, 2, 2, 10, 6).getTime())]);
    });

    it("stops drawing the time while the page is hidden and catches up when it shows", async () => {
      await running({ level: "firm" }, 25);
      setVisibility("hidden");
      await act(() => vi.advanceTimersByTimeAsync(3000));
      expect(screen.getByRole("img", { name: "25:00 remaining" })).toBeInTheDocument();
      setVisibility("visible");
      expect(screen.getByRole("img", { name: "24:57 remaining" })).toBeInTheDocument();
    });
  });

  describe("the firm end dialog", () => {
    beforeEach(() => running({ level: "firm" }));

    it.each([
      ["stop", true],
      ["  STOP ", true],
      ["stop!", false],
    ])("typing %j enables the end: %s", async (typed, enabled) => {
      fireEvent.click(screen.getByRole("button", { name: "End early…" }));
      const dialog = screen.getByRole("alertdialog", { name: "Ending early?" });
      const field = within(dialog).getByRole("textbox");
      expect(field).toHaveFocus();
      fireEvent.change(field, { target: { value: typed } });
      expect(within(dialog).getByRole("button", { name: "End session" })).toHaveProperty("disabled", !enabled);
      fireEvent.keyDown(field, { key: "Enter" });
      expect(lifecycle()).toBe(enabled ? "ended" : "running");
    });

    it("refuses pasted text", () => {
      fireEvent.click(screen.getByRole("button", { name: "End early…" }));
      const field = within(screen.getByRole("alertdialog")).getByRole("textbox");
      const paste = new Event("paste", { bubbles: true, cancelable: true });
      field.dispatchEvent(paste);
      expect(paste.defaultPrevented).toBe(true);
    });
  });

  it("says the rounded focused minutes in the gentle dialog and ends from it", async () => {
    await running({ level: "gentle" }, 90);
    vi.setSystemTime(Date.now() + 59.6 * 60_000 - 1000);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    fireEvent.click(screen.getByRole("button", { name: "End session" }));
    const dialog = screen.getByRole("alertdialog", { name: "End this session?" });
    expect(dialog).toHaveTextContent("You’ve focused for 60 minutes. That still counts.");
    expect(within(dialog).getByRole("button", { name: "Keep focusing" })).toHaveFocus();
    fireEvent.click(within(dialog).getByRole("button", { name: "End session" }));
    expect(lifecycle()).toBe("ended");
  });

  it("lets a locked session that paused itself resume, with no pause and no way to end", async () => {
    await running({ level: "locked", strictMode: true, idleMinutes: 1 });
    expect(screen.queryByRole("button", { name: /Pause/ })).toBeNull();
    expect(screen.getByText(/That’s the point/)).toBeInTheDocument();
    harness.native.idleSec = 90;
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(screen.getByText("Paused — no input")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /End/ })).toBeNull();
    harness.native.idleSec = 0;
    fireEvent.click(screen.getByRole("button", { name: /Resume/ }));
    expect(lifecycle()).toBe("running");
  });

  it("shows a session ended early with a muted arc and that it still counts", async () => {
    await running({ level: "gentle" }, 25, "Essay");
    vi.setSystemTime(Date.now() + 12 * 60_000 - 1000);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    act(() => harness.engine.end());
    expect(screen.getByRole("heading", { name: "Session ended" })).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(1200));
    expect(screen.getByText(/of focus/).textContent).toBe("12 minutes of focus on Essay · that still counts");
    const arc = document.querySelector(".ring__arc") as SVGCircleElement;
    const circumference = 2 * Math.PI * 166;
    expect(Number(arc.getAttribute("stroke-dashoffset"))).toBeCloseTo(circumference * (1 - 0.48));
  });

  it("puts the focus on the hold button after another round of a locked session, starting nothing", async () => {
    await running({ level: "locked", strictMode: true }, 1);
    await act(() => vi.advanceTimersByTimeAsync(61_000));
    expect(screen.getByRole("heading", { name: "Session complete" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Another round" }));
    await act(() => vi.advanceTimersByTimeAsync(700));
    expect(lifecycle()).toBe("idle");
    expect(screen.getByRole("button", { name: "Hold to lock in" })).toHaveFocus();
  });

  it("starts another round with the same parameters 650 ms later", async () => {
    await running({ level: "firm" }, 1, "Again");
    await act(() => vi.advanceTimersByTimeAsync(61_000));
    expect(screen.getByText(/A new tile joined your mosaic/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Another round" }));
    await act(() => vi.advanceTimersByTimeAsync(649));
    expect(lifecycle()).toBe("idle");
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(harness.engine.snapshot.get().state).toMatchObject({ lifecycle: "running", plannedSec: 60, intention: "Again" });
  });

  it("closes an end dialog with Escape after its closing animation", async () => {
    await running({ level: "gentle" });
    fireEvent.click(screen.getByRole("button", { name: "End session" }));
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    expect(screen.getByRole("alertdialog")).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(lifecycle()).toBe("running");
  });
});

describe("doneNotes", () => {
  const record = (changes: Partial<SessionRecord>): SessionRecord =>
    ({ ffi: 80, sensorDegraded: false, enforcement: "observed", ...changes }) as SessionRecord;
  it.each<[string, Partial<SessionRecord>, string[]]>([
    ["a scored session", {}, ["Recorded in observed mode, which is what the granted permissions allow."]],
    [
      "an unscored trusted one",
      { ffi: null, enforcement: "trusted" },
      [
        "Too short to score. The session is saved with everything that was measured, and no FFI — a number here would be an invention.",
        "Recorded in trusted mode, which is what the granted permissions allow.",
      ],
    ],
    [
      "a degraded sensor",
      { sensorDegraded: true },
      [
        "The paired sensor stopped reporting part way through, so phone pickups during that stretch were not counted. This session is marked partial.",
        "Recorded in observed mode, which is what the granted permissions allow.",
      ],
    ],
    [
      "a session Calmora was not running for part of",
      {
        origin: "desktop",
        note: "Calmora was not running from 10:05 to 10:32, so that stretch was not measured.",
        sensorDegraded: true,
      },
      [
        "Calmora was not running from 10:05 to 10:32, so that stretch was not measured.",
        "Recorded in observed mode, which is what the granted permissions allow.",
      ],
    ],
  ])("%s", (_name, changes, notes) => {
    expect(doneNotes(record(changes))).toEqual(notes);
  });

  it("is not about the initial state", () => {
    expect(INITIAL_SESSION_STATE.record).toBeNull();
  });
});
