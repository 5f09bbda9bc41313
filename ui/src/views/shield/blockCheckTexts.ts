import type { BlockCheckState, BrowserCheck } from "../../controller/blockCheck";
import { timeOfDay } from "../format";

const BROWSER_NAMES: Record<string, string> = {
  chrome: "Chrome",
  chromium: "Chromium",
  msedge: "Edge",
  brave: "Brave",
  firefox: "Firefox",
};

export function browserName(browser: string): string {
  return BROWSER_NAMES[browser] ?? browser;
}

export function browserResultText(check: BrowserCheck): string {
  switch (check.result) {
    case "blocksSites":
      return "Blocks sites";
    case "notSetUp":
      return "Not set up";
    case "overridden":
      return check.files.length === 0
        ? "Another policy overrides Calmora's list"
        : `Another policy overrides Calmora's list (file ${check.files.join(", ")})`;
    case "couldNotCheck":
      return "Could not check";
  }
}

/** The line under the browsers: what the check is doing, or when it last finished. */
export function blockCheckStatusText(check: BlockCheckState, locale?: string): string {
  if (check.checking) return "Checking your browsers…";
  if (check.error !== null) return `The check did not finish: ${check.error}`;
  if (check.report === null) return "Not checked yet.";
  const at = `Last checked at ${timeOfDay(check.report.checkedAt, locale)}.`;
  return check.report.browsers.length === 0 ? `${at} None of the browsers Calmora blocks sites in is installed.` : at;
}
