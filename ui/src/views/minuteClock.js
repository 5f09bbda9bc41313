import { useSyncExternalStore } from "react";
/* One shared ticker of the current time, advanced every second while at least one view listens. */
const TICK_MS = 1000;
const listeners = new Set();
let nowMs = Date.now();
let timer = null;
function subscribe(listener) {
    if (listeners.size === 0) {
        nowMs = Date.now();
        timer = setInterval(() => {
            nowMs = Date.now();
            for (const each of [...listeners])
                each();
        }, TICK_MS);
    }
    listeners.add(listener);
    return () => {
        listeners.delete(listener);
        if (listeners.size === 0 && timer !== null) {
            clearInterval(timer);
            timer = null;
        }
    };
}
/** The current time floored to the whole minute; views using it render again only when the minute changes. */
export function useMinute() {
    return useSyncExternalStore(subscribe, () => Math.floor(nowMs / 60000) * 60000);
}
