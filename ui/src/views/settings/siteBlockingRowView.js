import { siteBlockingModeNote } from "../shield/siteBlockingOutcome";
const WITHOUT_NOTE = "One-time administrator permission so Chrome, Edge and Brave refuse your blocked sites. Without it, Calmora still closes the tab when a blocked site is in front.";
/** What the site-blocking row shows for the current state of the set-up, and which way site blocking works here. */
export function siteBlockingRowView({ ready, note, settingUp }, mode) {
    const modeNote = siteBlockingModeNote(mode);
    return {
        title: ready === true ? "Browsers refuse blocked sites" : "Turn on site blocking in browsers",
        text: modeNote ? `${note ?? WITHOUT_NOTE} ${modeNote}` : (note ?? WITHOUT_NOTE),
        buttonLabel: ready === true ? "On" : "Turn on",
        buttonEnabled: ready !== true && !settingUp,
    };
}
