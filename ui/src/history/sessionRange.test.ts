// @vitest-environment node
import { weekReadRange, withSessionsOfThisRun } from "./sessionRange";
import { sessionRecord, useTimeZone } from "./testSupport";
import { weekOf } from "./week";

useTimeZone("Europe/Berlin");

describe("the sessions of a range", () => {
  it("reads a week together with the week before it", () => {
    expect(weekReadRange(weekOf(Date.parse("2025-03-05T12:00:00.000Z")))).toEqual({
      fromUtc: "2025-02-23T23:00:00.000Z",
      toUtc: "2025-03-09T23:00:00.000Z",
    });
  });

  it("adds the sessions of this run that started in the range, this run's copy first in line, newest first", () => {
    const range = { fromUtc: "2025-03-03T00:00:00.000Z", toUtc: "2025-03-10T00:00:00.000Z" };
    const stored = [
      sessionRecord({ id: "stored-later", startedAtUtc: "2025-03-06T08:00:00.000Z" }),
      sessionRecord({ id: "saved", startedAtUtc: "2025-03-04T08:00:00.000Z", status: "completed" }),
    ];
    const thisRun = [
      sessionRecord({ id: "saved", startedAtUtc: "2025-03-04T08:00:00.000Z", status: "ended_early" }),
      sessionRecord({ id: "unsaved", startedAtUtc: "2025-03-05T08:00:00.000Z" }),
      sessionRecord({ id: "next-week", startedAtUtc: "2025-03-10T00:00:00.000Z" }),
    ];
    expect(withSessionsOfThisRun(stored, thisRun, range).map((record) => [record.id, record.status])).toEqual([
      ["stored-later", "completed"],
      ["unsaved", "completed"],
      ["saved", "ended_early"],
    ]);
  });
});
