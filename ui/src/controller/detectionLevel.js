/** What this computer can see: nothing outside the desktop shell, the app and title inside it. */
export function detectionLevel(permissions) {
    return permissions.platform === "unknown" ? "none" : "app-and-title";
}
export const UNKNOWN_PERMISSIONS = { platform: "unknown", accessibility: false, screenRecording: false };
