import type { PermissionStatus } from "../bridge";

export type DetectionLevel = "none" | "app-and-title";

/**
 * What this computer can see: nothing outside the desktop shell or on a desktop that does not tell
 * which window is in front, otherwise the app and its title.
 */
export function detectionLevel(permissions: PermissionStatus): DetectionLevel {
  if (permissions.platform === "unknown") return "none";
  if (permissions.sensing && !permissions.sensing.foregroundWindow) return "none";
  return "app-and-title";
}

export const UNKNOWN_PERMISSIONS: PermissionStatus = { platform: "unknown", accessibility: false, screenRecording: false };
