import { createContext, useContext, useSyncExternalStore } from "react";
import type { ControllerSnapshot, SessionController } from "../controller/sessionController";
import type { SessionState } from "../session/sessionState";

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

/** The latest state tick by tick, for views that show time. */
export function useClockState(): SessionState {
  const engine = useEngine();
  return useSyncExternalStore(engine.clock.subscribe, engine.clock.get);
}
