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

export interface PermissionStatus {
  platform: string;
  accessibility: boolean;
  screenRecording: boolean;
  /** The desktop app's version; absent outside it. */
  version?: string;
  siteBlockingMode?: SiteBlockingMode;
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
