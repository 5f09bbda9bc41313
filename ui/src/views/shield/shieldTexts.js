import { environmentInfo } from "../../rules/environments";
import { blockListPhrase } from "../format";
import { SITE_BLOCKING_OFFER_NOTE, siteBlockingModeNote } from "./siteBlockingOutcome";
/** "14 sites and 13 apps blocked", "1 site blocked", or "Nothing blocked yet". */
export function blockCountLine(counts) {
    const phrase = blockListPhrase(counts.sites, counts.apps);
    return phrase === "" ? "Nothing blocked yet" : `${phrase} blocked`;
}
export function editorLede(environment) {
    const label = environmentInfo(environment).label;
    return (`Opening anything blocked here during a ${label.toLowerCase()} session brings up the block screen. ` +
        "A name matches the app or the page title, so “youtube” covers the site in any browser.");
}
export function allowOnlyCaption(on, allowPatterns) {
    if (!on)
        return "For work in one app, like Chrome or a PDF reader. Everything else is covered.";
    if (allowPatterns.length === 0) {
        return "Add the apps you need below, for example chrome or acrobat. Your desktop itself stays open.";
    }
    return `Only ${allowPatterns.join(", ")} stay open. Your desktop itself stays open too.`;
}
/** The health card's verdict; an unknown site-blocking state is not ready yet. */
export function healthSummary(appDetection, siteBlockingReady) {
    const healthy = appDetection && siteBlockingReady === true;
    if (healthy) {
        return { healthy, title: "Protection is healthy", text: "Blocked apps and sites are covered on this PC." };
    }
    return {
        healthy,
        title: "Protection needs a step",
        text: appDetection ? "Browsers do not refuse blocked sites yet." : "Calmora cannot see which app is in front yet.",
    };
}
export const SITE_BLOCKING_ON_NOTE = "Chrome, Edge and Brave refuse blocked sites for as long as a session runs.";
/**
 * The line under the health card: the set-up action's latest note, else what site blocking does;
 * then which way site blocking works here, when the desktop app says.
 */
export function healthNote(setupNote, siteBlockingReady, mode) {
    const note = setupNote ?? (siteBlockingReady === true ? SITE_BLOCKING_ON_NOTE : SITE_BLOCKING_OFFER_NOTE);
    const modeNote = siteBlockingModeNote(mode);
    return modeNote ? `${note} ${modeNote}` : note;
}
