import type { DesktopSensing } from "../../bridge";
import type { DetectionLevel } from "../../controller/detectionLevel";
import { desktopSupportText } from "./desktopSupportTexts";

const DETECTION_DESCRIPTIONS: Record<DetectionLevel, string> = {
  "app-and-title": "Calmora sees the app in front and its window title, so it can pause you when a blocked app or site opens.",
  none: "Not watching anything — log interruptions yourself, or grant Accessibility.",
};

/** What this computer can see during a session, in one sentence. */
export function detectionDescription(level: DetectionLevel): string {
  return DETECTION_DESCRIPTIONS[level];
}

const DESKTOP_NAMES: Record<string, string> = { linux: "Linux", windows: "Windows", macos: "macOS" };

/**
 * The permission card: nothing to grant on a desktop, nothing to see outside one; on a desktop that
 * lacks something, what works there, what does not and what the user can do.
 */
export function permissionCardText(platform: string, sensing?: DesktopSensing): string {
  if (platform === "unknown") {
    return "Running outside the desktop shell, so there is no foreground app to see. Sessions still run, and interruptions can be logged by hand.";
  }
  const support = desktopSupportText(sensing);
  if (support !== null) return `Nothing to grant. ${support}`;
  const where = Object.hasOwn(DESKTOP_NAMES, platform) ? `On ${DESKTOP_NAMES[platform]}` : "On this desktop";
  return `Nothing to set up. ${where}, Calmora can already see which app is in front, with no extra permission. During a session, when an app or site from your block list comes to the front, Calmora blocks it until the session ends.`;
}

export const TRUSTED_MODE_TEXT =
  "With nothing granted, sessions are recorded in trusted mode: the timer, your own logged interruptions and the score are all real, and Calmora simply does not claim to have watched anything it could not see.";

/** The trusted-mode banner shows only when nothing can be seen. */
export function showsTrustedMode(level: DetectionLevel): boolean {
  return level === "none";
}
