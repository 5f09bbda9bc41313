import { requireHost } from "./host";
/** The native save dialog, offering PDF files; null when the user cancels. */
export async function saveDialog(options = {}) {
    const path = await requireHost().invoke("plugin:dialog|save", { ...options });
    return typeof path === "string" ? path : null;
}
