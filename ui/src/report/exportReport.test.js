import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sessionRecord, useTimeZone } from "../history/testSupport";
import { weekOf } from "../history/week";
import { exportWeeklyReport } from "./exportReport";
import { weeklyReport } from "./weeklyReport";
useTimeZone("Europe/Berlin");
const WEEK = weekOf(Date.parse("2025-03-05T12:00:00.000Z"));
const NOW = Date.parse("2025-03-10T08:00:00.000Z");
const HISTORY = [sessionRecord({ startedAtUtc: "2025-03-04T08:00:00.000Z" })];
/** The shell's dialog and file plugins as the page reaches them, answering `chosen` and writing real files. */
function shellChoosing(chosen, calls) {
    return {
        label: "main",
        listen: () => 0,
        unlisten: () => { },
        async invoke(command, args = {}) {
            calls.push([command, command === "plugin:fs|write_file" ? args.path : args]);
            if (command === "plugin:dialog|save") {
                if (chosen instanceof Error)
                    throw chosen;
                return chosen;
            }
            if (command === "plugin:fs|write_file") {
                writeFileSync(String(args.path), Buffer.from(String(args.data), "base64"));
                return null;
            }
            throw new Error(`unknown command ${command}`);
        },
    };
}
describe("exporting the weekly review inside the desktop shell", () => {
    let folder;
    beforeEach(() => {
        folder = mkdtempSync(join(tmpdir(), "calmora-export-"));
    });
    afterEach(() => {
        delete window.__CALMORA__;
        rmSync(folder, { recursive: true, force: true });
    });
    it("asks where to save under the week's file name and writes the report there", async () => {
        const path = join(folder, "review.pdf");
        const calls = [];
        window.__CALMORA__ = shellChoosing(path, calls);
        const result = await exportWeeklyReport(HISTORY, NOW, WEEK);
        const expected = weeklyReport(HISTORY, NOW, WEEK);
        expect(result).toEqual({ path, bytes: expected.length });
        expect(calls).toEqual([
            ["plugin:dialog|save", { defaultPath: "calmora-week-2025-03-02.pdf" }],
            ["plugin:fs|write_file", path],
        ]);
        expect(new Uint8Array(readFileSync(path))).toEqual(expected);
    });
    it("writes nothing when the user cancels", async () => {
        const calls = [];
        window.__CALMORA__ = shellChoosing(null, calls);
        const result = await exportWeeklyReport(HISTORY, NOW, WEEK);
        expect(result.path).toBeNull();
        expect(calls.map(([command]) => command)).toEqual(["plugin:dialog|save"]);
    });
    it("rejects when the dialog fails or the file cannot be written", async () => {
        window.__CALMORA__ = shellChoosing(new Error("no display"), []);
        await expect(exportWeeklyReport(HISTORY, NOW, WEEK)).rejects.toThrow("no display");
        const unwritable = join(folder, "missing-folder", "review.pdf");
        window.__CALMORA__ = shellChoosing(unwritable, []);
        await expect(exportWeeklyReport(HISTORY, NOW, WEEK)).rejects.toThrow();
        expect(existsSync(unwritable)).toBe(false);
    });
});
describe("exporting the weekly review in a plain browser", () => {
    afterEach(() => vi.unstubAllGlobals());
    it("offers the report as a PDF download under the week's file name", async () => {
        const blobs = [];
        vi.stubGlobal("URL", class extends URL {
            static createObjectURL(blob) {
                blobs.push(blob);
                return "blob:calmora-report";
            }
            static revokeObjectURL() { }
        });
        const clicked = [];
        const onClick = (event) => {
            clicked.push(event.target);
            event.preventDefault();
        };
        document.addEventListener("click", onClick);
        try {
            const result = await exportWeeklyReport(HISTORY, NOW, WEEK);
            expect(result).toEqual({ path: "calmora-week-2025-03-02.pdf", bytes: weeklyReport(HISTORY, NOW, WEEK).length });
        }
        finally {
            document.removeEventListener("click", onClick);
        }
        expect(blobs).toHaveLength(1);
        expect(blobs[0].type).toBe("application/pdf");
        expect(new Uint8Array(await blobs[0].arrayBuffer())).toEqual(weeklyReport(HISTORY, NOW, WEEK));
        expect(clicked.map((link) => [link.download, link.href])).toEqual([["calmora-week-2025-03-02.pdf", "blob:calmora-report"]]);
        expect(document.querySelector("a")).toBeNull();
    });
});
