import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { sessionRecord, useTimeZone } from "../../history/testSupport";
import { INITIAL_SESSION_STATE } from "../../session/sessionState";
import { DIALOG_CLOSE_MS } from "../Dialog";
import { DoneView } from "../DoneView";
import { bootedEngine, renderWith, type Harness } from "../testHarness";
import { SessionReportDialog } from "./SessionReportDialog";

useTimeZone("Europe/Berlin");

const NOW = Date.parse("2025-03-04T18:00:00.000Z");

function renderDialog(record: ReturnType<typeof sessionRecord>, onClose = () => {}) {
  return render(<SessionReportDialog record={record} onClose={onClose} />);
}

function facts(dialog: HTMLElement): string[] {
  return within(dialog)
    .getAllByRole("term")
    .map((term) => `${term.textContent} ${term.nextElementSibling?.textContent}`);
}

describe("the session report dialog", () => {
  beforeEach(() => vi.useFakeTimers({ now: NOW }));
  afterEach(() => vi.useRealTimers());

  it.each([
    {
      name: "a session without lifts",
      lifts: [],
      facts: ["FFI 100", "Focused 25m", "Paused 0m", "Interruptions 0"],
      rows: [],
    },
    {
      name: "a session whose only lift was forgiven",
      lifts: [{ atUtc: "2025-03-04T09:01:05.000Z", durationSec: 90, source: "sentinel_pause" as const, graced: true as const }],
      facts: ["FFI 100", "Focused 25m", "Paused 0m", "Interruptions 0", "Forgiven 1", "Time away 2m"],
      rows: ["Phone callAt 10:01 · away for 1:30 · forgiven, not counted in the score+1:05"],
    },
  ])("shows $name", ({ lifts, facts: expected, rows }) => {
    renderDialog(sessionRecord({ lifts }));
    const dialog = screen.getByRole("dialog", { name: "Session report" });
    expect(dialog).toHaveAttribute("aria-modal", "true");
    expect(facts(dialog)).toEqual(expected);
    if (rows.length === 0) {
      expect(within(dialog).getByText("Nothing interrupted this session.")).toBeInTheDocument();
      expect(within(dialog).queryByRole("listitem")).toBeNull();
    } else {
      expect(within(dialog).queryByText("Nothing interrupted this session.")).toBeNull();
      expect(
        within(dialog)
          .getAllByRole("listitem")
          .map((row) => row.textContent),
      ).toEqual(rows);
      expect(within(dialog).getByRole("listitem")).toHaveAttribute("data-icon", "phone");
    }
  });

  it("takes the focus and closes 180 ms after Escape", () => {
    const onClose = vi.fn();
    renderDialog(sessionRecord({}), onClose);
    expect(screen.getByRole("button", { name: "Close" })).toHaveFocus();
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS - 1));
    expect(onClose).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("closes on a press on the backdrop and on Close, once", () => {
    const onClose = vi.fn();
    renderDialog(sessionRecord({}), onClose);
    fireEvent.mouseDown(document.querySelector(".scrim")!);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("the done view's full report", () => {
  let harness: Harness;
  beforeEach(() => vi.useFakeTimers({ now: NOW }));
  afterEach(() => {
    harness?.engine.dispose();
    vi.useRealTimers();
  });

  it("opens the ended session's report and closes it again", async () => {
    harness = await bootedEngine();
    const record = sessionRecord({ intention: "Write the intro", status: "interrupted" });
    renderWith(
      harness.engine,
      <DoneView
        state={{ ...INITIAL_SESSION_STATE, intention: "Write the intro" }}
        record={record}
        onAnotherRound={() => {}}
        onDone={() => {}}
      />,
    );
    const button = screen.getByRole("button", { name: "Full report" });
    expect(button).toBeEnabled();
    button.focus();
    fireEvent.click(button);
    const dialog = screen.getByRole("dialog", { name: "Session report" });
    expect(within(dialog).getByText(/ended early$/)).toHaveTextContent("Today 10:00 · Write the intro · ended early");
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));
    act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(button).toHaveFocus();
  });
});
