import type { WindowInfo } from "./rule";
import { trimWhiteSpace } from "./unicodeText";

/** Operating-system shell windows and this program's own, which allow-only mode never blocks. */
export const SHELL_APP_NAMES: ReadonlySet<string> = new Set([
  "explorer",
  "windows explorer",
  "file explorer",
  "program manager",
  "search",
  "searchhost",
  "searchapp",
  "start",
  "startmenuexperiencehost",
  "shellexperiencehost",
  "windows shell experience host",
  "shellhost",
  "task manager",
  "taskmgr",
  "lockapp",
  "textinputhost",
  "windows input experience",
  "applicationframehost",
  "application frame host",
  "settings",
  "systemsettings",
  "consent",
  "credentialuibroker",
  "credential dialog xaml host",
  "windows security",
  "securityhealthsystray",
  "calmora",
  "calmora-desktop",
]);

export function isShellWindow(window: WindowInfo): boolean {
  const name = trimWhiteSpace(window.app ?? "")
    .toLowerCase()
    .replace(/\.exe$/, "");
  return name === "" || SHELL_APP_NAMES.has(name);
}
