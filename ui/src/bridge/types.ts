export interface ForegroundInfo {
  app: string;
  title: string | null;
  pid: number;
}

export interface PermissionStatus {
  platform: string;
  accessibility: boolean;
  screenRecording: boolean;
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
