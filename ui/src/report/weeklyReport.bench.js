import { bench, describe } from "vitest";
import { weekOf } from "../history/week";
import { summariseWeek } from "../history/weekSummary";
import { writeDocument } from "./pdfDocument";
import { createPage, drawText } from "./pdfPage";
import { weeklyReportPage } from "./weeklyReport";
const NOW = Date.parse("2025-03-05T12:00:00.000Z");
const summary = summariseWeek([], weekOf(NOW));
const oneLine = createPage(595.28, 841.89);
drawText(oneLine, 48, 48, "Weekly review");
// Goal: under 10 ms for the weekly report; writing a one-line page is the reference.
describe("weekly report PDF", () => {
    bench("writeDocument, one line", () => {
        writeDocument([oneLine]);
    });
    bench("weekly review page written", () => {
        writeDocument([weeklyReportPage(summary, NOW)]);
    });
});
