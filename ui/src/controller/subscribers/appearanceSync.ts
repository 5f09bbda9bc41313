import type { Scheme } from "../../views/appearance";
import type { ControllerSnapshot, Publish } from "../controllerSnapshot";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";
import { watch } from "../watch";

/** The page's colour scheme and motion follow the preferences, and the system's scheme where they say "system". */
export function syncAppearance(page: PageSide, snapshot: Observable<ControllerSnapshot>, publish: Publish): () => void {
  function apply(): void {
    const { prefs } = snapshot.get();
    const scheme: Scheme = prefs.scheme === "system" ? page.systemScheme() : prefs.scheme;
    if (scheme !== snapshot.get().scheme) publish({ scheme });
    page.applyAppearance(scheme, prefs.motion);
  }
  apply();
  const stopFollowingSystem = page.onSystemSchemeChange(apply);
  const unwatch = watch(snapshot, (previous, current) => {
    if (previous.prefs !== current.prefs) apply();
  });
  return () => {
    unwatch();
    stopFollowingSystem();
  };
}
