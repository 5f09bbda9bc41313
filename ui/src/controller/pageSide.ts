import type { DesktopPrefs } from "../session/prefs";
import { applyMotion, applyScheme, onSystemSchemeChange, systemScheme, type Scheme } from "../views/appearance";
import { playCompletionChime } from "./chime";

/** Where the page's own storage, appearance and sound are reached; the browser's by default. */
export interface PageSide {
  localStorage: Pick<Storage, "getItem" | "setItem" | "removeItem"> | null;
  systemScheme(): Scheme;
  onSystemSchemeChange(callback: () => void): () => void;
  applyAppearance(scheme: Scheme, motion: DesktopPrefs["motion"]): void;
  chime(): void;
  now(): number;
  /** Whether the main window is in sight: shown, not minimised, in front. Taken as true when not given. */
  windowSeen?(): boolean;
  /** The page's title, which the main window's title follows. */
  setTitle?(text: string): void;
}

function pageStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function browserPageSide(): PageSide {
  return {
    localStorage: pageStorage(),
    systemScheme,
    onSystemSchemeChange,
    applyAppearance(scheme, motion) {
      applyScheme(scheme);
      applyMotion(motion);
    },
    chime: playCompletionChime,
    now: () => Date.now(),
    // Hidden or minimised windows hide the page; a window behind another one has no focus.
    windowSeen: () => document.visibilityState === "visible" && document.hasFocus(),
    setTitle(text) {
      document.title = text;
    },
  };
}
