import { remainingSeconds } from "../session/sessionClock";
import type { SessionState } from "../session/sessionState";
import { clockDuration } from "../views/format";

export const IDLE_TRAY_TITLE = "Calmora";

/** The tray's title: the time left of an active session (1:05:09, 24:59, 0:07), else "Calmora". */
export function trayTitle(state: SessionState): string {
  const remaining = remainingSeconds(state);
  return remaining === null ? IDLE_TRAY_TITLE : clockDuration(remaining);
}

/** The main window's title: "23:41 · Calmora" while a session is active, else "Calmora". */
export function windowTitle(state: SessionState): string {
  const remaining = remainingSeconds(state);
  return remaining === null ? IDLE_TRAY_TITLE : `${clockDuration(remaining)} · ${IDLE_TRAY_TITLE}`;
}
