import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { sessionRecord, useTimeZone } from "../../history/testSupport";
import { SessionReportBody } from "./SessionReportBody";

useTimeZone("Europe/Berlin");

const NOW = Date.parse("2025-03-04T18:00:00.000Z");

function show(fields: Parameters<typeof sessionRecord>[0], onClose = () => {}) {
  return render(<SessionReportBody record={sessionRecord(fields)} nowMs={NOW} titleId="report-title" onClose={onClose} />);
}

function facts(): string[] {
  return screen.getAllByRole("term").map((term) => `${term.textContent} ${term.nextElementSibling?.textContent}`);
}

describe("the session report", () => {
  it("shows a session without interruptions", () => {
    show({ intention: "Write the intro", lifts: [] });
    expect(screen.getByRole("heading", { name: "Session report" })).toHaveAttribute("id", "report-title");
    expect(screen.getByText("Write the intro").closest("p")).toHaveTextContent("Today 10:00 · Write the intro · completed");
    expect(facts()).toEqual(["FFI 100", "Focused 25m", "Paused 0m", "Interruptions 0"]);
    expect(screen.getByText("Nothing interrupted this session.")).toBeInTheDocument();
    expect(screen.queryByRole("list")).toBeNull();
  });

  it("lists interruptions in time order with a forgiven one marked", () => {
    show({
      status: "interrupted",
      ffi: null,
      sensorDegraded: true,
      lifts: [
        { atUtc: "2025-03-04T09:10:00.000Z", durationSec: 3725, source: "override", detail: "YouTube" },
        { atUtc: "2025-03-04T09:01:05.000Z", durationSec: 0, source: "sentinel_pause", graced: true },
      ],
    });
    expect(screen.getByText(/ended early$/)).toBeInTheDocument();
    expect(facts()).toEqual(["FFI —", "Focused 25m", "Paused 0m", "Interruptions 1", "Forgiven 1", "Time away 1h 2m"]);
    const rows = screen.getAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual([
      "Phone callAt 10:01 · forgiven, not counted in the score+1:05",
      "Went past the block on YouTubeAt 10:10 · away for 1:02:05+10:00",
    ]);
    expect(rows[0]).toHaveAttribute("data-graced", "true");
    expect(screen.getByText(/stopped reporting part way through/)).toBeInTheDocument();
  });

  it("says which stretch nobody measured when Calmora was not running for part of the session", () => {
    const note = "Calmora was not running from 10:05 to 10:32, so that stretch was not measured. This session is marked partial.";
    show({ origin: "desktop", note, sensorDegraded: true });
    expect(screen.getByText(note)).toBeInTheDocument();
    expect(screen.queryByText(/stopped reporting part way through/)).toBeNull();
  });

  it("closes through its button", async () => {
    const onClose = vi.fn();
    show({}, onClose);
    await userEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
