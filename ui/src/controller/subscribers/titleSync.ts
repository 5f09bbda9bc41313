import type { SessionState } from "../../session/sessionState";
import { settle } from "../nativeCalls";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";
import { trayTitle, windowTitle } from "../trayTitle";
import { watch } from "../watch";

/** The tray's and the window's titles follow the clock; both change with the same text, at most once a second. */
export function syncTitles(native: NativeSide, page: PageSide, clock: Observable<SessionState>): () => void {
  let lastTrayTitle: string | null = null;
  function send(state: SessionState): void {
    const text = trayTitle(state);
    if (text === lastTrayTitle) return;
    lastTrayTitle = text;
    settle(() => native.desktop.setTrayTitle(text));
    page.setTitle?.(windowTitle(state));
  }
  send(clock.get());
  return watch(clock, (_previous, state) => send(state));
}
