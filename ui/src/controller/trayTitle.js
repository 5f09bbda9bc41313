import { remainingSeconds } from "../session/sessionClock";
import { clockDuration } from "../views/format";
export const IDLE_TRAY_TITLE = "Calmora";
/** The tray's title: the time left of an active session (1:05:09, 24:59, 0:07), else "Calmora". */
export function trayTitle(state) {
    const remaining = remainingSeconds(state);
    return remaining === null ? IDLE_TRAY_TITLE : clockDuration(remaining);
}
