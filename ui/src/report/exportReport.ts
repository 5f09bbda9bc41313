import { saveDialog } from "../bridge/shell/dialog";
import { writeFile } from "../bridge/shell/fs";
import { shellHost } from "../bridge/shell/host";
import type { WeekBounds } from "../history/week";
import type { SessionRecord } from "../session/sessionRecord";
import { weeklyReport, weeklyReportFileName } from "./weeklyReport";

export interface ExportResult {
  /** Where the report went: the chosen file, the download's name, or null when the user cancelled. */
  path: string | null;
  bytes: number;
}

function offerDownload(bytes: Uint8Array, fileName: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: "application/pdf" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/**
 * Builds the week's report from `sessions` (those of the week and the week before) and saves it: inside
 * the desktop shell through the save dialog and the file plugin, elsewhere as a download. A failing
 * dialog or write rejects.
 */
export async function exportWeeklyReport(
  sessions: readonly SessionRecord[],
  generatedMs: number,
  bounds: WeekBounds,
): Promise<ExportResult> {
  const bytes = weeklyReport(sessions, generatedMs, bounds);
  const fileName = weeklyReportFileName(bounds);
  if (shellHost() === undefined) {
    offerDownload(bytes, fileName);
    return { path: fileName, bytes: bytes.length };
  }
  const path = await saveDialog({ defaultPath: fileName });
  if (path === null) return { path: null, bytes: bytes.length };
  await writeFile(path, bytes);
  return { path, bytes: bytes.length };
}
