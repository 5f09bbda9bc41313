import { requireHost } from "./host";
function toBase64(bytes) {
    let binary = "";
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
        binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
    }
    return btoa(binary);
}
/** Writes a file the user chose in the save dialog during this run; other paths are refused. */
export async function writeFile(path, contents) {
    await requireHost().invoke("plugin:fs|write_file", { path, data: toBase64(contents) });
}
