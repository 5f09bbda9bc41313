import { createContext, useContext, useMemo, useSyncExternalStore } from "react";
import type { ControllerSnapshot } from "../controller/controllerSnapshot";
import type { SessionController } from "../controller/sessionController";
import type { SessionState } from "../session/sessionState";
import { whileVisible } from "./motion";

export const EngineContext = createContext<SessionController | null>(null);

export function useEngine(): SessionController {
  const engine = useContext(EngineContext);
  if (!engine) throw new Error("A view outside the main shell asked for the session controller.");
  return engine;
}

export function useSnapshot(): ControllerSnapshot {
  const engine = useEngine();
  return useSyncExternalStore(engine.snapshot.subscribe, engine.snapshot.get);
}

/** The latest state tick by tick, for views that show time; they render nothing while the page is hidden. */
export function useClockState(): SessionState {
  const engine = useEngine();
  const subscribe = useMemo(() => whileVisible(engine.clock.subscribe), [engine]);
  return useSyncExternalStore(subscribe, engine.clock.get);
}
