import { messageOf } from "../../messageOf";

/** Browser site blocking as a view knows it: unknown until the first answer. */
export interface SiteBlockingState {
  ready: boolean | null;
  note: string | null;
}

/** The browsers whose managed policy carries the block list. */
export const SITE_BLOCKING_BROWSERS = "Firefox, Chrome, Chromium, Edge and Brave";

/** What the one-time set-up is for, shown while no set-up note replaces it. */
export const SITE_BLOCKING_OFFER_NOTE =
  `A one-time set-up with your password so ${SITE_BLOCKING_BROWSERS} refuse your blocked sites. ` +
  "Without it, Calmora still closes the tab when a blocked site is in front.";
export const SITE_BLOCKING_ASKING_NOTE = "Your system will ask for your password once…";
export const SITE_BLOCKING_DONE_NOTE = `Done. ${SITE_BLOCKING_BROWSERS} now block your sites.`;
export const SITE_BLOCKING_UNFINISHED_NOTE = "Not finished. Try again.";
export const SITE_BLOCKING_DECLINED_NOTE = "Cancelled. Nothing was changed.";

export const SITE_BLOCKING_HELPER_NOTE =
  "Installed app: the set-up asks for the password once; after that, Calmora's system helper writes only your block list.";
export const SITE_BLOCKING_OWNED_FILES_NOTE =
  "Running from the build folder: the set-up makes the browsers' policy files yours, and Calmora writes them itself.";

/** Which way site blocking works on this computer; null where the desktop app does not say (a browser tab). */
export function siteBlockingModeNote(mode: unknown): string | null {
  if (mode === "helper") return SITE_BLOCKING_HELPER_NOTE;
  if (mode === "ownedFiles") return SITE_BLOCKING_OWNED_FILES_NOTE;
  return null;
}

/** The native side's answer when the user turned the password prompt down. */
const DECLINED = "declined";

export const UNKNOWN_SITE_BLOCKING: SiteBlockingState = { ready: null, note: null };

/** The status check's answer; anything but true (a failure, or no desktop shell) is not ready. */
export function afterStatus(state: SiteBlockingState, answer: unknown): SiteBlockingState {
  return { ...state, ready: answer === true };
}

export function whileSettingUp(state: SiteBlockingState): SiteBlockingState {
  return { ...state, note: SITE_BLOCKING_ASKING_NOTE };
}

export function afterSetupAnswer(answer: unknown): SiteBlockingState {
  const done = answer === true;
  return { ready: done, note: done ? SITE_BLOCKING_DONE_NOTE : SITE_BLOCKING_UNFINISHED_NOTE };
}

/** A failed set-up leaves readiness as it was. */
export function afterSetupFailure(state: SiteBlockingState, error: unknown): SiteBlockingState {
  const text = messageOf(error);
  return { ...state, note: text === DECLINED ? SITE_BLOCKING_DECLINED_NOTE : SITE_BLOCKING_UNFINISHED_NOTE };
}
