import { useSyncExternalStore } from "react";

const TICK_MS = 1000;
const listeners = new Set<() => void>();
let nowMs = Date.now();
let timer: ReturnType<typeof setInterval> | null = null;

function subscribe(listener: () => void): () => void {
  if (listeners.size === 0) {
    nowMs = Date.now();
    timer = setInterval(() => {
      nowMs = Date.now();
      for (const each of [...listeners]) each();
    }, TICK_MS);
  }
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0 && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  };
}

/** The current time in ms from one shared ticker that runs only while someone listens. */
export function useNow(): number {
  return useSyncExternalStore(subscribe, () => nowMs);
}

/** The current time floored to the whole minute. */
export function useMinute(): number {
  const now = useNow();
  return Math.floor(now / 60000) * 60000;
}
