import { applyMotion, applyScheme, onSystemSchemeChange, systemScheme } from "../views/appearance";
import { playCompletionChime } from "./chime";
import type { PageSide } from "./sessionController";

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
