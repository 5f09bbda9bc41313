import { shortDuration, scoreText } from "../history/formats";
import { utcDateText } from "../history/localCalendar";
import { deepWorkDisplay, metricDisplay, type MetricDisplay } from "../history/metricDisplay";
import type { WeekBounds } from "../history/week";
import { summariseWeek, type WeekSummary } from "../history/weekSummary";
import type { SessionRecord } from "../session/sessionRecord";
import { textWidth } from "./fontWidths";
import { A4, createPage, drawLine, drawRect, drawText, hexColour, type Colour, type PdfPage } from "./pdfPage";
import { writeDocument } from "./pdfDocument";

const MARGIN = 48;
const CONTENT_WIDTH = A4.width - 2 * MARGIN;
const RIGHT_EDGE = MARGIN + CONTENT_WIDTH;

/** How a colour drawn at `opacity` shows on the white page. */
function overWhite(colour: Colour, opacity: number): Colour {
  const [red, green, blue] = colour.map((channel) => 1 - opacity * (1 - channel));
  return [red, green, blue];
}

const COLOURS = {
  primary: hexColour("#0E1116"),
  barWithDeepWork: hexColour("#171B22"),
  barWithout: hexColour("#E9ECF1"),
  text: hexColour("#0B0E13"),
  muted: hexColour("#8A94A3"),
  divider: overWhite(hexColour("#0B0E13"), 0.07),
} as const;

const FIGURE = { top: 152, width: 155.76, gap: 16 } as const;
const DAY_CHART = { headingY: 248, headingSize: 8, baseline: 360, labelRise: 11, labelSize: 7.5, gap: 10, shortest: 2 } as const;
/** The tallest bar reaches only so high that its label stays 5 below the heading's text. */
const TALLEST_BAR = DAY_CHART.baseline - DAY_CHART.labelRise - (DAY_CHART.headingY + DAY_CHART.headingSize + 5);
const ENVIRONMENT_ROWS = { titleY: 410, firstY: 428, step: 24, sessionsX: 357.55 } as const;

const ENVIRONMENT_NAMES: Readonly<Record<string, string>> = {
  deep: "Deep work",
  creative: "Creative",
  learning: "Learning",
  rapid: "Rapid",
};

function plural(count: number, word: string): string {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

function drawDivider(page: PdfPage, x1: number, x2: number, y: number): void {
  drawLine(page, x1, y, x2, y, COLOURS.divider);
}

function drawFigure(page: PdfPage, x: number, title: string, shown: MetricDisplay): void {
  const y = FIGURE.top;
  drawText(page, x, y, title.toUpperCase(), { size: 8, font: "bold", colour: COLOURS.muted });
  drawText(page, x, y + 14, shown.main, { size: 26, font: "bold", colour: COLOURS.text });
  drawText(page, x, y + 48, shown.secondary, { size: 8.5, colour: COLOURS.muted });
  drawDivider(page, x, x + FIGURE.width, y + 66);
}

function drawFigures(page: PdfPage, summary: WeekSummary): void {
  const averageX = MARGIN + FIGURE.width + FIGURE.gap;
  const average = metricDisplay(summary.avgFfi);
  drawFigure(page, MARGIN, "Deep work", deepWorkDisplay(summary.deepWork));
  drawFigure(page, averageX, "Average FFI", average);
  drawFigure(page, averageX + FIGURE.width + FIGURE.gap, "Consistency", metricDisplay(summary.consistency));
  if (summary.ffiDelta.state === "ready") {
    const change = summary.ffiDelta.value;
    drawText(page, averageX + textWidth(average.main, 26, "bold") + 8, 182, `${change > 0 ? "+" : ""}${change} vs last week`, {
      size: 9,
      colour: COLOURS.muted,
    });
  }
}

function drawDays(page: PdfPage, summary: WeekSummary): void {
  drawText(page, MARGIN, DAY_CHART.headingY, "DEEP WORK BY DAY", {
    size: DAY_CHART.headingSize,
    font: "bold",
    colour: COLOURS.muted,
  });
  const barWidth = (CONTENT_WIDTH - 60) / 7;
  const largest = Math.max(1, ...summary.days.map((day) => day.deepWorkSec));
  const baseline = DAY_CHART.baseline;
  summary.days.forEach((day, index) => {
    const x = MARGIN + index * (barWidth + DAY_CHART.gap);
    const centre = x + barWidth / 2;
    const worked = day.deepWorkSec > 0;
    const height = worked ? Math.max(DAY_CHART.shortest, (day.deepWorkSec / largest) * TALLEST_BAR) : DAY_CHART.shortest;
    const top = baseline - height;
    drawRect(page, x, top, barWidth, height, worked ? COLOURS.barWithDeepWork : COLOURS.barWithout);
    drawText(page, centre, baseline + 6, day.label, { size: 8, colour: COLOURS.muted, align: "centre" });
    drawText(
      page,
      centre,
      baseline + 18,
      scoreText(day.ffi),
      day.ffi === null
        ? { size: 9, colour: COLOURS.muted, align: "centre" }
        : { size: 9, font: "bold", colour: COLOURS.text, align: "centre" },
    );
    if (worked) {
      drawText(page, centre, top - DAY_CHART.labelRise, shortDuration(day.deepWorkSec), {
        size: DAY_CHART.labelSize,
        colour: COLOURS.muted,
        align: "centre",
      });
    }
  });
}

/** Draws the environment rows and answers the y below them. */
function drawEnvironments(page: PdfPage, summary: WeekSummary): number {
  drawText(page, MARGIN, ENVIRONMENT_ROWS.titleY, "WHERE THE TIME WENT", { size: 8, font: "bold", colour: COLOURS.muted });
  let y: number = ENVIRONMENT_ROWS.firstY;
  if (summary.environments.length === 0) {
    drawText(page, MARGIN, y, "No sessions this week.", { colour: COLOURS.muted });
    return y + 20;
  }
  for (const entry of summary.environments) {
    drawText(page, MARGIN, y, ENVIRONMENT_NAMES[entry.environment] ?? entry.environment, { colour: COLOURS.text });
    drawText(page, ENVIRONMENT_ROWS.sessionsX, y, String(entry.sessions), { colour: COLOURS.muted, align: "right" });
    drawText(page, RIGHT_EDGE, y, shortDuration(entry.deepWorkSec), { colour: COLOURS.text, align: "right" });
    drawDivider(page, MARGIN, RIGHT_EDGE, y + 14);
    y += ENVIRONMENT_ROWS.step;
  }
  return y;
}

function notesOf(summary: WeekSummary): string[] {
  const notes: string[] = [];
  if (summary.sensorDegraded) notes.push("Some sessions ran with a degraded sensor. Their totals are partial.");
  if (summary.avgFfi.state === "ready" && summary.avgFfi.confidence === "partial") {
    notes.push("This week mixes enforcement modes, so the average is marked partial.");
  }
  const unscored = summary.sessions - summary.scorableSessions;
  if (unscored > 0) {
    const one = unscored === 1;
    notes.push(
      `${unscored} ${one ? "session" : "sessions"} ran too briefly to score and ${one ? "is" : "are"} excluded from the average.`,
    );
  }
  return notes;
}

function drawTotals(page: PdfPage, summary: WeekSummary, top: number): void {
  const longest = summary.longestSessionSec > 0 ? shortDuration(summary.longestSessionSec) : "—";
  const totals = `${plural(summary.sessions, "session")} · ${plural(summary.lifts, "logged interruption")} · longest ${longest}`;
  const totalsY = top + 12;
  drawText(page, MARGIN, totalsY, totals, { colour: COLOURS.text });
  notesOf(summary).forEach((note, index) => {
    drawText(page, MARGIN, totalsY + 22 + index * 13, note, { size: 8.5, colour: COLOURS.muted });
  });
}

/** The one-page weekly review of a week summary; `generatedMs` dates it. */
export function weeklyReportPage(summary: WeekSummary, generatedMs: number): PdfPage {
  const page = createPage(A4.width, A4.height);
  drawRect(page, 0, 0, A4.width, 4, COLOURS.primary);
  drawText(page, MARGIN, 48, "Calmora", { font: "bold", colour: COLOURS.primary });
  drawText(page, RIGHT_EDGE, 48, `Generated ${utcDateText(generatedMs)}`, { size: 9, colour: COLOURS.muted, align: "right" });
  drawText(page, MARGIN, 72, "Weekly review", { size: 28, font: "bold", colour: COLOURS.text });
  drawText(page, MARGIN, 108, summary.label, { size: 12, colour: COLOURS.muted });
  drawDivider(page, MARGIN, RIGHT_EDGE, 132);
  drawFigures(page, summary);
  drawDays(page, summary);
  drawTotals(page, summary, drawEnvironments(page, summary));
  drawText(page, MARGIN, 793.89, "Every figure is measured from your own sessions. Nothing here is estimated.", {
    size: 8,
    colour: COLOURS.muted,
  });
  return page;
}

/** The weekly review PDF of the week `bounds`, from sessions that include those of the week and the week before. */
export function weeklyReport(sessions: readonly SessionRecord[], generatedMs: number, bounds: WeekBounds): Uint8Array {
  return writeDocument([weeklyReportPage(summariseWeek(sessions, bounds), generatedMs)]);
}

/** "calmora-week-" and the UTC date of the week's first instant; east of UTC that is the Sunday before. */
export function weeklyReportFileName(bounds: WeekBounds): string {
  return `calmora-week-${utcDateText(bounds.fromMs)}.pdf`;
}
