export interface ForegroundInfo {
  app: string;
  title: string | null;
  pid: number;
}

/**
 * How browser site blocking writes the browsers' files: through the installed app's system helper, or
 * directly into files that the set-up made the user's.
 */
export type SiteBlockingMode = "helper" | "ownedFiles";

/** What sensing and enforcement can do on the desktop the app runs on, as the desktop app reports it. */
export interface DesktopSensing {
  /** "windows", "x11", "sway", "kde", "gnome", "wayland" (another compositor) or "none". */
  desktop: string;
  foregroundWindow: boolean;
  windowTitles: boolean;
  idleTime: boolean;
  closeTabs: boolean;
  minimize: boolean;
}

export interface PermissionStatus {
  platform: string;
  accessibility: boolean;
  screenRecording: boolean;
  /** The desktop app's version; absent outside it. */
  version?: string;
  siteBlockingMode?: SiteBlockingMode;
  /** Absent outside the desktop app and from older builds, which could always see the foreground window. */
  sensing?: DesktopSensing;
}

export interface BlockPolicyRequest {
  apps: string[];
  domains: string[];
  endsAt: number;
  strict: boolean;
}

export interface LanStartResult {
  port: number;
  addresses: string[];
}

export type ShellCommandId = "start" | "pause" | "resume" | "end";
