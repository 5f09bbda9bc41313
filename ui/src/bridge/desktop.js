import { insideShell } from "./insideShell";
async function invoke(command, args = {}) {
    const core = await import("./shell/core");
    return core.invoke(command, args);
}
const nativeBridge = {
    activeWindow: () => invoke("active_window"),
    idleSeconds: () => invoke("idle_seconds"),
    setSleepInhibited: async (inhibited) => {
        await invoke("set_sleep_inhibited", { inhibited });
    },
    permissionStatus: () => invoke("permission_status"),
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
const browserFallback = {
    activeWindow: async () => null,
    idleSeconds: async () => 0,
    setSleepInhibited: async () => { },
    permissionStatus: async () => ({ platform: "unknown", accessibility: false, screenRecording: false }),
    openPermissionSettings: async () => { },
    setTrayTitle: async () => { },
    setInterstitialVisible: async () => { },
};
let chosen;
/** The desktop bridge, decided once on first use: native calls inside the shell, fallbacks outside. */
export function desktopBridge() {
    chosen ??= insideShell ? nativeBridge : browserFallback;
    return chosen;
}
export async function quitApp() {
    if (insideShell)
        await invoke("quit_app");
}
export const PAIRING_OUTSIDE_SHELL = "Pairing works in the installed Calmora app, not in a browser tab.";
export async function startLan() {
    if (!insideShell)
        throw new Error(PAIRING_OUTSIDE_SHELL);
    return invoke("lan_start");
}
export async function lanFirewallStatus() {
    return insideShell ? invoke("lan_firewall_status") : "allowed";
}
export async function lanFirewallAllow() {
    return insideShell ? invoke("lan_firewall_allow") : "allowed";
}
export async function callNative(name, args = {}) {
    return insideShell ? invoke(name, args) : null;
}
export function setBlockPolicy(policy) {
    return callNative("set_block_policy", { ...policy });
}
export function clearBlockPolicy(force = false) {
    return callNative("clear_block_policy", { force });
}
export function siteBlockingSetup() {
    return callNative("site_blocking_setup");
}
export function siteBlockingStatus() {
    return callNative("site_blocking_status");
}
