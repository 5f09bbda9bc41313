import type { PermissionStatus } from "../bridge";

export type DetectionLevel = "none" | "app-and-title";

/** What this computer can see: nothing outside the desktop shell, the app and title inside it. */
export function detectionLevel(permissions: PermissionStatus): DetectionLevel {
  return permissions.platform === "unknown" ? "none" : "app-and-title";
}

export const UNKNOWN_PERMISSIONS: PermissionStatus = { platform: "unknown", accessibility: false, screenRecording: false };
