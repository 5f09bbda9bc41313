import type { ControllerSnapshot } from "../controllerSnapshot";
import { interstitialPayload } from "../interstitialPayload";
import { settle } from "../nativeCalls";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import { watch } from "../watch";

/** The block screen's window and payload follow the session, the rules and the preferences; sent only when they change. */
export function syncInterstitial(native: NativeSide, snapshot: Observable<ControllerSnapshot>): () => void {
  let lastPayloadText: string | null = null;
  function send(): void {
    const { state, rules, prefs, locked } = snapshot.get();
    const payload = interstitialPayload({
      state,
      rules,
      level: prefs.level,
      locked,
      motion: prefs.motion,
      allowOnlyModes: prefs.allowOnlyModes,
    });
    const text = JSON.stringify(payload);
    if (text === lastPayloadText) return;
    const wasUp = lastPayloadText !== null && lastPayloadText !== "null";
    lastPayloadText = text;
    if (payload !== null || wasUp) settle(() => native.desktop.setInterstitialVisible(payload !== null, true));
    settle(() => native.emitInterstitial(payload));
  }
  return watch(snapshot, (previous, current) => {
    if (
      previous.state !== current.state ||
      previous.rules !== current.rules ||
      previous.prefs !== current.prefs ||
      previous.locked !== current.locked
    ) {
      send();
    }
  });
}
