import type { SessionRecord } from "../../session/sessionRecord";
import { isActive } from "../../session/sessionState";
import type { ControllerSnapshot } from "../controllerSnapshot";
import { settle } from "../nativeCalls";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";
import { sessionEndNotice } from "../sessionEndNotice";
import { watch } from "../watch";

export interface SessionEndNotices {
  /** Whether the Focus page is the page shown; a session that ends while it is not is announced on the desktop. */
  setFocusPageShown(shown: boolean): void;
  dispose(): void;
}

/**
 * A session that ended out of sight is announced on the desktop; a completed one brings the window
 * forward and chimes, once per record.
 */
export function createSessionEndNotices(
  native: NativeSide,
  page: PageSide,
  snapshot: Observable<ControllerSnapshot>,
): SessionEndNotices {
  let focusPageShown = true;
  const chimedIds = new Set<string>();

  function announceEndIfUnseen(record: SessionRecord): void {
    const seen = (page.windowSeen?.() ?? true) && focusPageShown;
    if (seen) return;
    const notice = sessionEndNotice(record);
    settle(() => native.notifySessionEnd(notice.title, notice.body));
  }

  const unwatch = watch(snapshot, ({ state: previous }, { state }) => {
    if (previous === state) return;
    if (state.record && isActive(previous) && previous.id === state.record.id) announceEndIfUnseen(state.record);
    if (state.lifecycle === "ended" && state.record?.status === "completed" && !chimedIds.has(state.record.id)) {
      chimedIds.add(state.record.id);
      settle(() => native.bringWindowForward());
      page.chime();
    }
  });

  return {
    setFocusPageShown(shown) {
      focusPageShown = shown;
    },
    dispose: unwatch,
  };
}
