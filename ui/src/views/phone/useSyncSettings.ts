import { useEffect, useState } from "react";
import type { KeyValueStore } from "../../session/store/repositories";
import { onSyncSettingsChanged } from "../../companion/linkNotices";
import { readSyncSettings, type SyncSettings } from "../../companion/syncSettings";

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
    const stopListening = onSyncSettingsChanged(reread);
    return () => {
      current = false;
      stopListening();
    };
  }, [storage]);
  return settings;
}
