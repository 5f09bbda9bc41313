import { insideShell } from "./insideShell";
import { loadOnce } from "./loadOnce";
import type { BlockPolicyRequest, ForegroundInfo, LanStartResult, PermissionStatus } from "./types";

export interface DesktopBridge {
  activeWindow(): Promise<ForegroundInfo | null>;
  idleSeconds(): Promise<number>;
  setSleepInhibited(inhibited: boolean): Promise<void>;
  permissionStatus(): Promise<PermissionStatus>;
  openPermissionSettings(kind: string): Promise<void>;
  setTrayTitle(text: string): Promise<void>;
  setInterstitialVisible(visible: boolean, minimizeBehind?: boolean): Promise<void>;
}

const shellCore = loadOnce(() => import("./shell/core"));

async function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const core = await shellCore();
  return core.invoke<T>(command, args);
}

const nativeBridge: DesktopBridge = {
  activeWindow: () => invoke<ForegroundInfo | null>("active_window"),
  idleSeconds: () => invoke<number>("idle_seconds"),
  setSleepInhibited: async (inhibited) => {
    await invoke("set_sleep_inhibited", { inhibited });
  },
  permissionStatus: () => invoke<PermissionStatus>("permission_status"),
  openPermissionSettings: async (kind) => {
    await invoke("open_permission_settings", { kind });
  },
  setTrayTitle: async (text) => {
    await invoke("set_tray_title", { text });
  },
  setInterstitialVisible: async (visible, minimizeBehind = false) => {
    await invoke("set_interstitial_visible", { visible, minimizeBehind });
  },
};

const browserFallback: DesktopBridge = {
  activeWindow: async () => null,
  idleSeconds: async () => 0,
  setSleepInhibited: async () => {},
  permissionStatus: async () => ({ platform: "unknown", accessibility: false, screenRecording: false }),
  openPermissionSettings: async () => {},
  setTrayTitle: async () => {},
  setInterstitialVisible: async () => {},
};

let chosen: DesktopBridge | undefined;

/** The desktop bridge, decided once on first use: native calls inside the shell, fallbacks outside. */
export function desktopBridge(): DesktopBridge {
  chosen ??= insideShell ? nativeBridge : browserFallback;
  return chosen;
}

export async function quitApp(): Promise<void> {
  if (insideShell) await invoke("quit_app");
}

export const PAIRING_OUTSIDE_SHELL = "Pairing works in the installed Calmora app, not in a browser tab.";

export async function startLan(): Promise<LanStartResult> {
  if (!insideShell) throw new Error(PAIRING_OUTSIDE_SHELL);
  return invoke<LanStartResult>("lan_start");
}

export async function lanFirewallStatus(): Promise<string> {
  return insideShell ? invoke<string>("lan_firewall_status") : "allowed";
}

export async function lanFirewallAllow(): Promise<string> {
  return insideShell ? invoke<string>("lan_firewall_allow") : "allowed";
}

export async function callNative<T>(name: string, args: Record<string, unknown> = {}): Promise<T | null> {
  return insideShell ? invoke<T>(name, args) : null;
}

/** A desktop notification of how a session ended; opening it shows the main window on that session. */
export async function notifySessionEnd(title: string, body: string): Promise<void> {
  await callNative("notify_session_end", { title, body });
}

/** Whether the desktop shows Calmora's tray icon (a StatusNotifier host or a system tray); null outside the shell. */
export function trayAvailable(): Promise<boolean | null> {
  return callNative<boolean>("tray_available");
}

export function setBlockPolicy<T = unknown>(policy: BlockPolicyRequest): Promise<T | null> {
  return callNative<T>("set_block_policy", { ...policy });
}

export function clearBlockPolicy(force = false): Promise<boolean | null> {
  return callNative<boolean>("clear_block_policy", { force });
}

export function siteBlockingSetup(): Promise<boolean | null> {
  return callNative<boolean>("site_blocking_setup");
}

export function siteBlockingStatus(): Promise<boolean | null> {
  return callNative<boolean>("site_blocking_status");
}

/** The block self-test: per installed browser whether it blocks Calmora's sites; null outside the shell. */
export function checkSiteBlocking(): Promise<unknown> {
  return callNative<unknown>("check_site_blocking");
}
