// @vitest-environment node
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { sessionRecord, useTimeZone } from "../history/testSupport";
import { weekOf } from "../history/week";
import { weeklyReport } from "./weeklyReport";

useTimeZone("Europe/Berlin");

/** Where the rendered page is kept for a person to look at. */
const ARTIFACTS = fileURLToPath(new URL("../../../build/test-artifacts/", import.meta.url));

function installed(tool: string): boolean {
  return spawnSync(tool, ["--version"], { encoding: "utf8" }).error === undefined;
}

function run(tool: string, args: string[]): { status: number | null; stdout: string; stderr: string } {
  const result = spawnSync(tool, args, { encoding: "utf8" });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

const history = [
  sessionRecord({
    startedAtUtc: "2025-03-03T08:00:00.000Z",
    totalSec: 3000,
    lifts: [{ atUtc: "2025-03-03T08:10:00.000Z", durationSec: 40, source: "screen_on" }],
    ffi: 97,
  }),
  sessionRecord({ startedAtUtc: "2025-03-04T13:00:00.000Z", totalSec: 1800, ffi: 92, environment: "creative" }),
  sessionRecord({ startedAtUtc: "2025-03-06T07:30:00.000Z", totalSec: 2700, pausedSec: 300, ffi: 89, environment: "learning" }),
  sessionRecord({ startedAtUtc: "2025-03-07T09:00:00.000Z", totalSec: 120, ffi: null, status: "ended_early" }),
  sessionRecord({ startedAtUtc: "2025-03-09T22:50:00.000Z", totalSec: 1500, ffi: 100, environment: "rapid" }),
  ...[70, 80, 90].map((ffi, index) => sessionRecord({ startedAtUtc: `2025-02-26T1${index}:00:00.000Z`, ffi })),
];

/** A rendered page as grey levels, one byte a pixel, rows top to bottom. */
interface GreyPage {
  width: number;
  height: number;
  pixels: Buffer;
}

/** Reads pdftoppm's binary PGM ("P5", width, height, 255, then the pixels). */
function readPgm(bytes: Buffer): GreyPage {
  const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.subarray(0, 64).toString("latin1"));
  if (!header) throw new Error("not a binary PGM with 8-bit levels");
  return { width: Number(header[1]), height: Number(header[2]), pixels: bytes.subarray(header[0].length) };
}

/** Whether any pixel of `row` between the columns `from` and `to` is drawn on (not near white). */
function inked(page: GreyPage, row: number, from: number, to: number): boolean {
  for (let column = from; column < to; column += 1) {
    if (page.pixels[row * page.width + column] < 224) return true;
  }
  return false;
}

describe.skipIf(!installed("qpdf") || !installed("pdftotext") || !installed("pdftoppm"))(
  "the weekly review in real PDF tools",
  () => {
    let folder: string;
    let file: string;
    beforeAll(() => {
      folder = mkdtempSync(join(tmpdir(), "calmora-report-"));
      file = join(folder, "weekly-review.pdf");
      writeFileSync(
        file,
        weeklyReport(history, Date.parse("2025-03-10T08:00:00.000Z"), weekOf(Date.parse("2025-03-05T12:00:00.000Z"))),
      );
    });
    afterAll(() => rmSync(folder, { recursive: true, force: true }));

    it("passes qpdf's structure check", () => {
      const check = run("qpdf", ["--check", file]);
      expect(check.stderr).toBe("");
      expect(check.stdout).toContain("No syntax or stream encoding errors found");
      expect(check.status).toBe(0);
    });

    it("reads back as text with the title, the week and the WinAnsi characters", () => {
      const text = run("pdftotext", ["-layout", file, "-"]);
      expect(text.status).toBe(0);
      expect(text.stdout).toContain("Weekly review");
      expect(text.stdout).toContain("3 – 9 March 2025");
      expect(text.stdout).toContain("Generated 2025-03-10");
      expect(text.stdout).toContain("5 sessions · 1 logged interruption · longest 50m");
      expect(text.stdout).toContain("Building your baseline (4 of 5)");
      expect(text.stdout).toContain("1 session ran too briefly to score and is excluded from the average.");
    });

    it("draws the tallest day's label clear of the day chart's heading", () => {
      const scale = 2;
      const prefix = join(folder, "grey");
      const render = run("pdftoppm", ["-gray", "-r", String(72 * scale), "-singlefile", file, prefix]);
      expect(render.status).toBe(0);
      const page = readPgm(readFileSync(`${prefix}.pgm`));
      // Monday's column: the week's tallest bar stands there, under the heading "DEEP WORK BY DAY".
      const [left, right] = [48, 110.75].map((x) => Math.round(x * scale));
      const drawn = (y: number) => inked(page, y, left, right);
      const headingRows = [...Array(8 * scale).keys()].map((offset) => 248 * scale + offset).filter(drawn);
      expect(headingRows.length).toBeGreaterThan(0);
      let y = 360 * scale - 2;
      while (drawn(y)) y -= 1; // up through the bar
      while (!drawn(y)) y -= 1; // the gap above it
      const labelBottom = y;
      while (drawn(y)) y -= 1; // the label, and the heading with it when the two touch
      const labelTop = y + 1;
      expect(labelBottom - labelTop).toBeGreaterThan(4);
      expect(labelTop).toBeGreaterThan(Math.max(...headingRows));
    });

    it("renders one A4 page, kept as an artifact", () => {
      const prefix = join(folder, "page");
      const render = run("pdftoppm", ["-png", "-r", "72", "-singlefile", file, prefix]);
      expect(render.stderr).toBe("");
      expect(render.status).toBe(0);
      const png = readFileSync(`${prefix}.png`);
      expect(png.subarray(1, 4).toString("latin1")).toBe("PNG");
      expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([596, 842]);
      mkdirSync(ARTIFACTS, { recursive: true });
      writeFileSync(join(ARTIFACTS, "weekly-review.png"), png);
      writeFileSync(join(ARTIFACTS, "weekly-review.pdf"), readFileSync(file));
    });
  },
);
