import { isActive, type SessionAction, type SessionState } from "../../session/sessionState";
import { sessionMoved, type ControllerSnapshot } from "../controllerSnapshot";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";
import { watch } from "../watch";

export const SENSING_INTERVAL_MS = 1000;

function reading<T>(call: () => Promise<T>, fallback: T): Promise<T> {
  try {
    return call().catch(() => fallback);
  } catch {
    return Promise.resolve(fallback);
  }
}

/**
 * While the controller is ready and a session is active: the window in front and the idle time, read
 * together once at once and then every second, each pair dispatched as a tick. A failed reading counts
 * as no window and no idle time. Restarted whenever the session starts, pauses, resumes or ends.
 */
export function runSensingLoop(
  native: NativeSide,
  page: PageSide,
  snapshot: Observable<ControllerSnapshot>,
  clock: Observable<SessionState>,
  dispatch: (action: SessionAction) => void,
): () => void {
  let timer: ReturnType<typeof setInterval> | null = null;
  let stopped = false;

  function stop(): void {
    if (timer !== null) clearInterval(timer);
    timer = null;
  }

  function restart(): void {
    stop();
    if (stopped || !snapshot.get().ready || !isActive(clock.get())) return;
    sense();
    timer = setInterval(sense, SENSING_INTERVAL_MS);
  }

  function sense(): void {
    Promise.all([reading(() => native.desktop.activeWindow(), null), reading(() => native.desktop.idleSeconds(), 0)]).then(
      ([window, idleSec]) => {
        if (stopped || !isActive(clock.get())) return;
        const seen = window && typeof window.app === "string" ? { app: window.app, title: window.title ?? null } : null;
        dispatch({ kind: "tick", atMs: page.now(), idleSec: typeof idleSec === "number" ? idleSec : 0, window: seen });
      },
    );
  }

  const unwatch = watch(snapshot, (previous, current) => {
    if (previous.ready !== current.ready || sessionMoved(previous.state, current.state)) restart();
  });
  return () => {
    stopped = true;
    unwatch();
    stop();
  };
}
