import type { MotionPreference } from "../session/prefs";

export type Scheme = "light" | "dark";

const DARK_QUERY = "(prefers-color-scheme: dark)";
const REDUCED_QUERY = "(prefers-reduced-motion: reduce)";

function query(text: string): MediaQueryList | null {
  return typeof window !== "undefined" && typeof window.matchMedia === "function" ? window.matchMedia(text) : null;
}

/** "dark" when the system prefers a dark colour scheme, else "light" (also where it cannot be asked). */
export function systemScheme(): Scheme {
  return query(DARK_QUERY)?.matches ? "dark" : "light";
}

export function onSystemSchemeChange(callback: () => void): () => void {
  const list = query(DARK_QUERY);
  if (!list) return () => {};
  list.addEventListener("change", callback);
  return () => list.removeEventListener("change", callback);
}

export function applyScheme(scheme: Scheme): void {
  document.documentElement.dataset.scheme = scheme;
  document.documentElement.style.colorScheme = scheme;
}

export function applyMotion(motion: MotionPreference): void {
  if (motion === "system") delete document.documentElement.dataset.motion;
  else document.documentElement.dataset.motion = motion;
}

/** Calls back whenever the root's data-motion or the system's reduced-motion setting changes. */
export function onMotionChange(callback: () => void): () => void {
  const observer = new MutationObserver(callback);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ["data-motion"] });
  const list = query(REDUCED_QUERY);
  list?.addEventListener("change", callback);
  return () => {
    observer.disconnect();
    list?.removeEventListener("change", callback);
  };
}

/** True for data-motion "reduced", false for "full", otherwise the system's setting. */
export function prefersReducedMotion(): boolean {
  const motion = document.documentElement.dataset.motion;
  if (motion === "reduced") return true;
  if (motion === "full") return false;
  return query(REDUCED_QUERY)?.matches ?? false;
}
