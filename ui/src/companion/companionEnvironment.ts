import type { CompanionEnvironment } from "./companionHook";
import { registerThroughShell } from "./desktopRegistration";
import { keepThisComputerRegistered } from "./pairing";
import { onSyncSettingsChanged } from "./linkNotices";

/** The page's own clock, timers, WebSocket and settings event, with idle time from the native core. */
export function browserCompanionEnvironment(idleSeconds: () => Promise<number>): CompanionEnvironment {
  return {
    now: () => Date.now(),
    every(ms, action) {
      const timer = setInterval(action, ms);
      return () => clearInterval(timer);
    },
    openSocket: (url) => new WebSocket(url),
    idleSeconds,
    onSettingsChanged: onSyncSettingsChanged,
    async confirmThisComputer(store, baseUrl, deviceId) {
      const kept = await keepThisComputerRegistered(store, baseUrl, deviceId, registerThroughShell, navigator.userAgent);
      if (!kept.ok) console.warn(`Calmora could not confirm this computer with its LAN server: ${kept.message}`);
    },
  };
}
