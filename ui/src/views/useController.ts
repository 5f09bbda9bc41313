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

const sameState = (state: SessionState) => state;

/** The latest state tick by tick, for views that show time; they render nothing while the page is hidden. */
export function useClockState(): SessionState {
  return useClockValue(sameState);
}

/**
 * What a view shows of the latest state, `select`ed tick by tick: the view renders again only when
 * that changes (a minute's text, say, not each second), and not at all while the page is hidden.
 */
export function useClockValue<T>(select: (state: SessionState) => T): T {
  const engine = useEngine();
  const subscribe = useMemo(() => whileVisible(engine.clock.subscribe), [engine]);
  return useSyncExternalStore(subscribe, () => select(engine.clock.get()));
}
