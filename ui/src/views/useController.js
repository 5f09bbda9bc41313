import { createContext, useContext, useSyncExternalStore } from "react";
export const EngineContext = createContext(null);
export function useEngine() {
    const engine = useContext(EngineContext);
    if (!engine)
        throw new Error("A view outside the main shell asked for the session controller.");
    return engine;
}
export function useSnapshot() {
    const engine = useEngine();
    return useSyncExternalStore(engine.snapshot.subscribe, engine.snapshot.get);
}
/** The latest state tick by tick, for views that show time. */
export function useClockState() {
    const engine = useEngine();
    return useSyncExternalStore(engine.clock.subscribe, engine.clock.get);
}
