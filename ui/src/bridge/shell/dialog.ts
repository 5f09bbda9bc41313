import { requireHost } from "./host";

export interface SaveDialogOptions {
  defaultPath?: string;
  title?: string;
}

/** The native save dialog, offering PDF files; null when the user cancels. */
export async function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  const path = await requireHost().invoke("plugin:dialog|save", { ...options });
  return typeof path === "string" ? path : null;
}
