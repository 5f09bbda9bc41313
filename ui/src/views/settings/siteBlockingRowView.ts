import { SITE_BLOCKING_OFFER_NOTE } from "../shield/siteBlockingOutcome";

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


/** What the site-blocking row shows for the current state of the set-up. */
export function siteBlockingRowView({ ready, note, settingUp }: Omit<SiteBlockingControl, "setUp">): SiteBlockingRowView {
  return {
    title: ready === true ? "Browsers refuse blocked sites" : "Turn on site blocking in browsers",
    text: note ?? SITE_BLOCKING_OFFER_NOTE,
    buttonLabel: ready === true ? "On" : "Turn on",
    buttonEnabled: ready !== true && !settingUp,
  };
}
