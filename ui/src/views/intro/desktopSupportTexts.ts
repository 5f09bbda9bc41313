import type { DesktopSensing } from "../../bridge";

const DESKTOP_LABELS: Record<string, string> = {
  windows: "Windows",
  x11: "this X11 desktop",
  sway: "sway",
  kde: "KDE Plasma (Wayland)",
  gnome: "GNOME (Wayland)",
  wayland: "this Wayland desktop",
  none: "this computer",
};

const FEATURES: readonly (readonly [Exclude<keyof DesktopSensing, "desktop">, string])[] = [
  ["foregroundWindow", "the app in front"],
  ["windowTitles", "window titles"],
  ["idleTime", "time away from the keyboard"],
  ["closeTabs", "closing blocked browser tabs"],
  ["minimize", "minimising a blocked window behind the block screen"],
];

/** "sway", "GNOME (Wayland)", …: the desktop as a sentence names it. */
export function desktopLabel(desktop: string): string {
  return Object.hasOwn(DESKTOP_LABELS, desktop) ? DESKTOP_LABELS[desktop] : "this desktop";
}

function listPhrase(items: readonly string[]): string {
  if (items.length <= 1) return items.join("");
  return `${items.slice(0, -1).join(", ")} and ${items[items.length - 1]}`;
}

/** What the user can do about what this desktop does not offer, in a sentence or two; empty when nothing. */
export function desktopAdvice(sensing: DesktopSensing): string {
  const advice: string[] = [];
  if (!sensing.foregroundWindow) {
    if (sensing.desktop === "none") {
      advice.push("Calmora found no graphical session (Wayland or X11) to watch.");
    } else if (sensing.desktop === "x11") {
      advice.push(
        "Your window manager does not publish the active window; one that follows the EWMH standard (Openbox, Xfwm, KWin, Mutter) does.",
      );
    } else if (sensing.desktop === "kde") {
      advice.push(
        "KWin did not run Calmora's window script: check that KWin scripts are not turned off, or sign in with “Plasma (X11)”.",
      );
    } else if (sensing.desktop === "gnome") {
      advice.push(
        "Calmora's GNOME Shell extension tells it which window is in front, and GNOME Shell loads a new extension only when you log in: log out and in once. If it still does not work, turn on “Calmora focus” in the Extensions app.",
      );
    } else {
      advice.push(
        "This desktop does not tell apps which window is in front. To have blocked apps and sites detected, sign in with an X11 session or use sway.",
      );
    }
  } else if (!sensing.closeTabs) {
    if (sensing.desktop === "kde") {
      advice.push("KWin lets Calmora close tabs only when it is installed from its package, whose desktop entry allows it.");
    }
    advice.push("A blocked site still brings up the block screen; with site blocking on, browsers refuse it too.");
  }
  if (!sensing.idleTime) advice.push("Time away is not measured here: pause the session when you step away.");
  return advice.join(" ");
}

/**
 * What works on this desktop and what does not, with what the user can do; null when everything
 * works, as on Windows and a usual X11 desktop.
 */
export function desktopSupportText(sensing: DesktopSensing | undefined): string | null {
  if (!sensing) return null;
  const works = FEATURES.filter(([key]) => sensing[key]).map(([, text]) => text);
  const missing = FEATURES.filter(([key]) => !sensing[key]).map(([, text]) => text);
  if (missing.length === 0) return null;
  const where = desktopLabel(sensing.desktop);
  const opening =
    works.length === 0
      ? `On ${where}, none of these is available: ${listPhrase(missing)}.`
      : `On ${where}, these work: ${listPhrase(works)}. Not available here: ${listPhrase(missing)}.`;
  const advice = desktopAdvice(sensing);
  return advice === "" ? opening : `${opening} ${advice}`;
}
