import { saveDialog } from "../bridge/shell/dialog";
import { writeFile } from "../bridge/shell/fs";
import { shellHost } from "../bridge/shell/host";
import { weeklyReport, weeklyReportFileName } from "./weeklyReport";
function offerDownload(bytes, fileName) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/pdf" }));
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
export async function exportWeeklyReport(sessions, generatedMs, bounds) {
    const bytes = weeklyReport(sessions, generatedMs, bounds);
    const fileName = weeklyReportFileName(bounds);
    if (shellHost() === undefined) {
        offerDownload(bytes, fileName);
        return { path: fileName, bytes: bytes.length };
    }
    const path = await saveDialog({ defaultPath: fileName });
    if (path === null)
        return { path: null, bytes: bytes.length };
    await writeFile(path, bytes);
    return { path, bytes: bytes.length };
}
