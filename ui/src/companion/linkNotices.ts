/** Window event announced after the pairing procedure or the card wrote new link settings. */
export const SYNC_SETTINGS_CHANGED_EVENT = "calmora:sync-settings-changed";
/** Window event announced after a phone was allowed to join; device lists are read again on it. */
export const DEVICES_CHANGED_EVENT = "calmora:devices-changed";

function announce(event: string): void {
  if (typeof window !== "undefined") window.dispatchEvent(new Event(event));
}

function on(event: string, listener: () => void): () => void {
  if (typeof window === "undefined") return () => {};
  window.addEventListener(event, listener);
  return () => window.removeEventListener(event, listener);
}

export const announceSyncSettingsChanged = () => announce(SYNC_SETTINGS_CHANGED_EVENT);
export const onSyncSettingsChanged = (listener: () => void) => on(SYNC_SETTINGS_CHANGED_EVENT, listener);
export const announceDevicesChanged = () => announce(DEVICES_CHANGED_EVENT);
export const onDevicesChanged = (listener: () => void) => on(DEVICES_CHANGED_EVENT, listener);
