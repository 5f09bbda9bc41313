import { environmentInfo, type Environment } from "../../rules/environments";
import type { BlockCounts } from "../FocusModePicker";
import { blockListPhrase } from "../format";
import { SITE_BLOCKING_BROWSERS, SITE_BLOCKING_OFFER_NOTE, siteBlockingModeNote } from "./siteBlockingOutcome";

/** "14 sites and 13 apps blocked", "1 site blocked", or "Nothing blocked yet". */
export function blockCountLine(counts: BlockCounts): string {
  const phrase = blockListPhrase(counts.sites, counts.apps);
  return phrase === "" ? "Nothing blocked yet" : `${phrase} blocked`;
}

export function editorLede(environment: Environment): string {
  const label = environmentInfo(environment).label;
  return (
    `Opening anything blocked here during a ${label.toLowerCase()} session brings up the block screen. ` +
    "A name matches the app or the page title, so “youtube” covers the site in any browser."
  );
}

export function allowOnlyCaption(on: boolean, allowPatterns: readonly string[]): string {
  if (!on) return "For work in one app, like Chrome or a PDF reader. Everything else is covered.";
  if (allowPatterns.length === 0) {
    return "Add the apps you need below, for example firefox or libreoffice. Your desktop itself stays open.";
  }
  return `Only ${allowPatterns.join(", ")} stay open. Your desktop itself stays open too.`;
}

export interface HealthSummary {
  healthy: boolean;
  title: string;
  text: string;
}

/** The health card's verdict; an unknown site-blocking state is not ready yet. */
export function healthSummary(appDetection: boolean, siteBlockingReady: boolean | null): HealthSummary {
  const healthy = appDetection && siteBlockingReady === true;
  if (healthy) {
    return { healthy, title: "Protection is healthy", text: "Blocked apps and sites are covered on this computer." };
  }
  return {
    healthy,
    title: "Protection needs a step",
    text: appDetection ? "Browsers do not refuse blocked sites yet." : "Calmora cannot see which app is in front yet.",
  };
}

export const SITE_BLOCKING_ON_NOTE = `${SITE_BLOCKING_BROWSERS} refuse blocked sites for as long as a session runs.`;

/**
 * The line under the health card: the set-up action's latest note, else what site blocking does;
 * then which way site blocking works here, when the desktop app says.
 */
export function healthNote(setupNote: string | null, siteBlockingReady: boolean | null, mode?: unknown): string {
  const note = setupNote ?? (siteBlockingReady === true ? SITE_BLOCKING_ON_NOTE : SITE_BLOCKING_OFFER_NOTE);
  const modeNote = siteBlockingModeNote(mode);
  return modeNote ? `${note} ${modeNote}` : note;
}
