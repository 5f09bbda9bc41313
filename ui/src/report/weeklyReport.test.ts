// @vitest-environment node
import { sessionRecord, useTimeZone, withTimeZone } from "../history/testSupport";
import { weekOf } from "../history/week";
import { summariseWeek } from "../history/weekSummary";
import type { SessionRecord } from "../session/sessionRecord";
import { blockedSummaryOf, weeklyReport, weeklyReportFileName, weeklyReportPage } from "./weeklyReport";

useTimeZone("Europe/Berlin");

const WEEK = weekOf(Date.parse("2025-03-05T12:00:00.000Z"));
const GENERATED = Date.parse("2025-03-09T23:30:00.000Z"); // Monday 00:30 in Berlin, still Sunday in UTC
const TEXT = "0.043 0.055 0.075";
const MUTED = "0.541 0.580 0.639";

function operationsOf(history: SessionRecord[]): string[] {
  return weeklyReportPage(summariseWeek(history, WEEK), GENERATED).operations;
}

const busyWeek = [
  sessionRecord({ startedAtUtc: "2025-03-03T08:00:00.000Z", totalSec: 2430, ffi: 90 }),
  sessionRecord({ startedAtUtc: "2025-03-05T08:00:00.000Z", totalSec: 1800, ffi: 84, environment: "creative" }),
  sessionRecord({ startedAtUtc: "2025-03-09T22:50:00.000Z", totalSec: 1800, ffi: 88, environment: "focus-music" as never }),
  ...[70, 80, 90].map((ffi, index) => sessionRecord({ startedAtUtc: `2025-02-26T1${index}:00:00.000Z`, ffi })),
];

describe("the weekly review page", () => {
  it("heads the page with the bar, the name, the date generated in UTC, the title and the week", () => {
    expect(operationsOf([]).slice(0, 6)).toEqual([
      "0.055 0.067 0.086 rg 0.00 837.89 595.28 4.00 re f",
      "BT /F2 10.00 Tf 0.055 0.067 0.086 rg 48.00 785.89 Td (Calmora) Tj ET",
      `BT /F1 9.00 Tf ${MUTED} rg 456.23 786.69 Td (Generated 2025-03-09) Tj ET`,
      `BT /F2 28.00 Tf ${TEXT} rg 48.00 747.49 Td (Weekly review) Tj ET`,
      `BT /F1 12.00 Tf ${MUTED} rg 48.00 724.29 Td (3 \u0096 9 March 2025) Tj ET`,
      "0.933 0.934 0.935 RG 0.50 w 48.00 709.89 m 547.28 709.89 l S",
    ]);
  });

  it("shows a week whose only session was too short to score", () => {
    const operations = operationsOf([sessionRecord({ startedAtUtc: "2025-03-04T08:00:00.000Z", totalSec: 200, ffi: null })]);
    expect(operations).toContain(`BT /F2 8.00 Tf ${MUTED} rg 219.76 683.49 Td (AVERAGE FFI) Tj ET`);
    expect(operations).toContain(`BT /F2 26.00 Tf ${TEXT} rg 219.76 655.09 Td (\u0097) Tj ET`);
    expect(operations).toContain(
      `BT /F1 8.50 Tf ${MUTED} rg 219.76 635.09 Td (Not enough scored sessions this week \\(0 of 3\\)) Tj ET`,
    );
    expect(operations).toContain(
      `BT /F1 10.00 Tf ${TEXT} rg 48.00 369.89 Td (1 session \u00B7 0 logged interruptions \u00B7 longest 3m) Tj ET`,
    );
    expect(operations).toContain(
      `BT /F1 8.50 Tf ${MUTED} rg 48.00 349.09 Td (1 session ran too briefly to score and is excluded from the average.) Tj ET`,
    );
  });

  it("adds one line for the week's blocked attempts, with their median recovery, and moves the notes down", () => {
    const week = [sessionRecord({ id: "a".repeat(32), startedAtUtc: "2025-03-04T08:00:00.000Z", totalSec: 200, ffi: null })];
    const hit = { sessionId: "a".repeat(32), pattern: "youtube", app: "Chromium", title: null, ending: "back" as const };
    const findings = {
      hits: [
        { ...hit, atMs: Date.parse("2025-03-04T08:01:00.000Z"), recoveryMs: 4000 },
        { ...hit, atMs: Date.parse("2025-03-04T08:02:00.000Z"), recoveryMs: 12_000 },
        { ...hit, sessionId: "elsewhere", atMs: Date.parse("2025-03-04T08:03:00.000Z"), recoveryMs: 1000 },
      ],
      recoveries: [],
    };
    const blocked = blockedSummaryOf(findings, week, WEEK);
    expect(blocked).toEqual({ attempts: 2, medianRecoveryMs: 8000 });
    const operations = weeklyReportPage(summariseWeek(week, WEEK), GENERATED, blocked).operations;
    expect(operations).toContain(
      `BT /F1 10.00 Tf ${TEXT} rg 48.00 355.89 Td (2 blocked attempts \u00B7 median recovery 0:08 \u00B7 the block at work, not lapses) Tj ET`,
    );
    expect(operations).toContain(
      `BT /F1 8.50 Tf ${MUTED} rg 48.00 335.09 Td (1 session ran too briefly to score and is excluded from the average.) Tj ET`,
    );
  });

  it("says so for an empty week", () => {
    const operations = operationsOf([]);
    expect(operations).toContain(`BT /F1 10.00 Tf ${MUTED} rg 48.00 405.89 Td (No sessions this week.) Tj ET`);
    expect(operations).toContain(
      `BT /F1 10.00 Tf ${TEXT} rg 48.00 373.89 Td (0 sessions \u00B7 0 logged interruptions \u00B7 longest \u0097) Tj ET`,
    );
    expect(operations.at(-1)).toBe(
      `BT /F1 8.00 Tf ${MUTED} rg 48.00 41.60 Td (Every figure is measured from your own sessions. Nothing here is estimated.) Tj ET`,
    );
  });

  it("writes the score change after the average", () => {
    const operations = operationsOf(busyWeek);
    expect(operations).toContain(`BT /F2 26.00 Tf ${TEXT} rg 219.76 655.09 Td (87) Tj ET`);
    expect(operations).toContain(`BT /F1 9.00 Tf ${MUTED} rg 256.67 652.69 Td (+7 vs last week) Tj ET`);
  });

  it("draws a bar, a label and a score per day against the week's largest day", () => {
    const operations = operationsOf(busyWeek);
    expect(operations).toContain("0.090 0.106 0.133 rg 48.00 481.89 62.75 88.00 re f");
    expect(operations).toContain(`BT /F1 7.50 Tf ${MUTED} rg 72.08 574.89 Td (41m) Tj ET`);
    expect(operations).toContain("0.914 0.925 0.945 rg 120.75 481.89 62.75 2.00 re f");
    expect(operations).toContain(`BT /F1 9.00 Tf ${MUTED} rg 147.63 456.69 Td (\u0097) Tj ET`);
    expect(operations).toContain(`BT /F2 9.00 Tf ${TEXT} rg 74.37 456.69 Td (90) Tj ET`);
    expect(operations).toContain("0.090 0.106 0.133 rg 484.53 481.89 62.75 65.19 re f");
  });

  it("lists where the time went, unknown environments by their own name", () => {
    const operations = operationsOf(busyWeek);
    expect(operations).toContain(`BT /F1 10.00 Tf ${TEXT} rg 48.00 405.89 Td (Deep work) Tj ET`);
    expect(operations).toContain(`BT /F1 10.00 Tf ${TEXT} rg 48.00 357.89 Td (focus-music) Tj ET`);
    expect(operations).toContain(`BT /F1 10.00 Tf ${TEXT} rg 48.00 381.89 Td (Creative) Tj ET`);
    expect(operations).toContain(`BT /F1 10.00 Tf ${MUTED} rg 351.99 405.89 Td (1) Tj ET`);
    expect(operations).toContain("0.933 0.934 0.935 RG 0.50 w 48.00 399.89 m 547.28 399.89 l S");
  });

  it("adds the notes that apply, in order", () => {
    const operations = operationsOf([
      ...busyWeek,
      sessionRecord({ startedAtUtc: "2025-03-06T08:00:00.000Z", enforcement: "trusted", sensorDegraded: true }),
      sessionRecord({ startedAtUtc: "2025-03-06T09:00:00.000Z", totalSec: 60, ffi: null }),
      sessionRecord({ startedAtUtc: "2025-03-06T10:00:00.000Z", totalSec: 60, ffi: null }),
    ]);
    const notes = operations.filter((line) => line.startsWith("BT /F1 8.50") && !line.includes(" 635.09 "));
    expect(notes.map((line) => /Td \((.*)\) Tj/.exec(line)?.[1])).toEqual([
      "Some sessions ran with a degraded sensor. Their totals are partial.",
      "This week mixes enforcement modes, so the average is marked partial.",
      "2 sessions ran too briefly to score and are excluded from the average.",
    ]);
  });
});

describe("the report's file", () => {
  it.each([
    ["Europe/Berlin", "calmora-week-2025-03-02.pdf"],
    ["Asia/Tokyo", "calmora-week-2025-03-02.pdf"],
    ["UTC", "calmora-week-2025-03-03.pdf"],
    ["America/New_York", "calmora-week-2025-03-03.pdf"],
  ])("is named after the UTC date of the week's start in %s", (zone, name) => {
    expect(withTimeZone(zone, () => weeklyReportFileName(weekOf(Date.parse("2025-03-05T12:00:00.000Z"))))).toBe(name);
  });

  it("is one page of PDF", () => {
    const text = Buffer.from(weeklyReport(busyWeek, GENERATED, WEEK)).toString("latin1");
    expect(text.startsWith("%PDF-1.4\n")).toBe(true);
    expect(text).toContain("/Count 1");
    expect(text).toContain("(Weekly review) Tj");
  });
});
