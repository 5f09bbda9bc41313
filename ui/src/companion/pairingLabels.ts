import type { DeviceView } from "./requests";

const PLATFORM_LABELS: Record<string, string> = {
  ios: "iPhone",
  android: "Android",
  macos: "Mac",
  windows: "Windows",
  linux: "Linux",
};

export function platformLabel(platform: string): string {
  return Object.hasOwn(PLATFORM_LABELS, platform) ? PLATFORM_LABELS[platform] : platform;
}

/** How long ago a device was seen; null when its time does not parse. */
export function lastSeenLabel(lastSeenAtUtc: string | null | undefined, nowMs: number): string | null {
  if (lastSeenAtUtc == null) return "Never connected";
  const seenMs = Date.parse(lastSeenAtUtc);
  if (Number.isNaN(seenMs)) return null;
  const seconds = Math.max(0, Math.floor((nowMs - seenMs) / 1000));
  if (seconds < 90) return "Active now";
  if (seconds < 3600) return `${Math.round(seconds / 60)} minutes ago`;
  if (seconds < 86_400) return `${Math.round(seconds / 3600)} hours ago`;
  return `${Math.round(seconds / 86_400)} days ago`;
}

/** "123456" shows as "123 456". */
export function codeDisplay(code: string): string {
  return code.length === 6 ? `${code.slice(0, 3)} ${code.slice(3)}` : code;
}

/** Whole seconds until the code expires, rounded up; 0 once expired or when the time does not parse. */
export function secondsLeft(expiresAtUtc: string, nowMs: number): number {
  const expiresMs = Date.parse(expiresAtUtc);
  if (Number.isNaN(expiresMs)) return 0;
  return Math.max(0, Math.ceil((expiresMs - nowMs) / 1000));
}

export function otherDevices(devices: readonly DeviceView[]): DeviceView[] {
  return devices.filter((device) => !device.isCurrent);
}

export function connectionStatusLine(others: readonly DeviceView[]): string {
  if (others.length === 0) return "Optional. No phone is connected, and everything stays on this computer.";
  if (others.length === 1) return `Connected to ${others[0].name || "your phone"}.`;
  return `Connected to ${others.length} phones.`;
}

export function pairedMessage(name: string): string {
  return `Paired with ${name}. A session you start here now counts each time you pick up that phone.`;
}

export function joinedToast(name: string): string {
  return `${name} is connected. Sessions now show on both devices.`;
}

export function firewallBannerLead(status: string): string {
  return status === "blocked"
    ? "The firewall is stopping the phone from reaching this computer."
    : "The firewall may stop the phone from reaching this computer.";
}

export const FIREWALL_BANNER_HINT =
  "Press Allow phone connections and enter your password when the system asks. Only devices on the same Wi-Fi are let in.";

export const FIREWALL_ALLOWED_TEXT = "Done. Phones on this Wi-Fi can now reach this computer.";

/** The text for a failed firewall change, by the command's error. */
export function firewallAllowFailureText(error: string): string {
  return error === "declined"
    ? "The system was not given permission, so the phone still cannot reach this computer. Press Allow phone connections again and enter your password."
    : `The system could not change the setting (${error}). Press Allow phone connections again and enter your password when the system asks.`;
}
