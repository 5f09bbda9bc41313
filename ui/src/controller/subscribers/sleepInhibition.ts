import type { ControllerSnapshot } from "../controllerSnapshot";
import { sessionMoved } from "../controllerSnapshot";
import { settle } from "../nativeCalls";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import { watch } from "../watch";

/** The computer stays awake while a session runs; nothing is held when the page starts. */
export function syncSleepInhibition(native: NativeSide, snapshot: Observable<ControllerSnapshot>): () => void {
  settle(() => native.desktop.setSleepInhibited(false));
  return watch(snapshot, ({ state: previous }, { state }) => {
    if (!sessionMoved(previous, state)) return;
    if (previous.lifecycle === "running" || state.lifecycle === "running") {
      settle(() => native.desktop.setSleepInhibited(state.lifecycle === "running"));
    }
  });
}
