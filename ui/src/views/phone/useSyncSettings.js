import { useEffect, useState } from "react";
import { readSyncSettings, SYNC_SETTINGS_CHANGED_EVENT } from "../../companion/syncSettings";
/** The companion settings, read at once and again whenever they are announced as changed; null until read. */
export function useSyncSettings(storage) {
    const [settings, setSettings] = useState(null);
    useEffect(() => {
        let current = true;
        const reread = () => {
            void readSyncSettings(storage).then((read) => {
                if (current)
                    setSettings(read);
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
