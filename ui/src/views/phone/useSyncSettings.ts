import { useEffect, useState } from "react";
import type { KeyValueStore } from "../../session/store/repositories";
import { readSyncSettings, SYNC_SETTINGS_CHANGED_EVENT, type SyncSettings } from "../../companion/syncSettings";

/** The companion settings, read at once and again whenever they are announced as changed; null until read. */
export function useSyncSettings(storage: KeyValueStore): SyncSettings | null {
  const [settings, setSettings] = useState<SyncSettings | null>(null);
  useEffect(() => {
    let current = true;
    const reread = () => {
      void readSyncSettings(storage).then((read) => {
        if (current) setSettings(read);
      });
    };
    reread();
    window.addEventListener(SYNC_SETTINGS_CHANGED_EVENT, reread);
    return () => {
      current = false;
      window.removeEventListener(SYNC_SETTINGS_CHANGED_EVENT, reread);
    };
  }, [storage]);
  return settings;
}
