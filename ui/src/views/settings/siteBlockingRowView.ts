import { SITE_BLOCKING_OFFER_NOTE, siteBlockingModeNote } from "../shield/siteBlockingOutcome";

/** Browser site blocking as the settings need it: readiness (null until known), the set-up's note, and the set-up. */
export interface SiteBlockingControl {
  ready: boolean | null;
  note: string | null;
  settingUp: boolean;
  setUp(): void;
}

export interface SiteBlockingRowView {
  title: string;
  text: string;
  buttonLabel: string;
  buttonEnabled: boolean;
}

/** What the site-blocking row shows for the current state of the set-up, and which way site blocking works here. */
export function siteBlockingRowView(
  { ready, note, settingUp }: Omit<SiteBlockingControl, "setUp">,
  mode?: unknown,
): SiteBlockingRowView {
  const modeNote = siteBlockingModeNote(mode);
  return {
    title: ready === true ? "Browsers refuse blocked sites" : "Turn on site blocking in browsers",
    text: modeNote ? `${note ?? SITE_BLOCKING_OFFER_NOTE} ${modeNote}` : (note ?? SITE_BLOCKING_OFFER_NOTE),
    buttonLabel: ready === true ? "On" : "Turn on",
    buttonEnabled: ready !== true && !settingUp,
  };
}
