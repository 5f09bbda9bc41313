import { useEffect, useState } from "react";
import { lanHttpClient } from "../../companion/lanHttpClient";
import { otherDevices } from "../../companion/pairingLabels";
import { listDevices } from "../../companion/requests";
import { onDevicesChanged, onSyncSettingsChanged } from "../../companion/linkNotices";
import { isSynced, readSyncSettings } from "../../companion/syncSettings";
import type { KeyValueStore } from "../../session/store/repositories";

/**
 * Whether a device other than this computer is paired: this computer's own link to its LAN server does
 * not count. Asked when the page opens and whenever the link settings or the paired devices change;
 * null until first known, false while the LAN server cannot be reached.
 */
export function usePairedPhone(storage: KeyValueStore | null): boolean | null {
  const [paired, setPaired] = useState<boolean | null>(null);
  useEffect(() => {
    if (!storage) return;
    let current = true;
    const check = async () => {
      const settings = await readSyncSettings(storage);
      if (!isSynced(settings)) return false;
      const read = await listDevices(lanHttpClient(settings.baseUrl, settings.deviceToken));
      return read.ok && otherDevices(read.devices).length > 0;
    };
    const recheck = () => {
      check()
        .catch(() => false)
        .then((found) => current && setPaired(found));
    };
    recheck();
    const stopListening = [onSyncSettingsChanged(recheck), onDevicesChanged(recheck)];
    return () => {
      current = false;
      for (const stop of stopListening) stop();
    };
  }, [storage]);
  return paired;
}
