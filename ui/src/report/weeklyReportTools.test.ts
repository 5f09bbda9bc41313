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

describe.skipIf(!installed("qpdf") || !installed("pdftotext") || !installed("pdftoppm"))("the weekly review in real PDF tools", () => {
  let folder: string;
  let file: string;
  beforeAll(() => {
    folder = mkdtempSync(join(tmpdir(), "calmora-report-"));
    file = join(folder, "weekly-review.pdf");
    writeFileSync(file, weeklyReport(history, Date.parse("2025-03-10T08:00:00.000Z"), weekOf(Date.parse("2025-03-05T12:00:00.000Z"))));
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
});
