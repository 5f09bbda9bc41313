import { useEffect } from "react";

/**
 * A poll that may run; `isCurrent` says whether its answer is still wanted (the polling it belongs to
 * has not stopped or been replaced).
 */
export type Poll = (isCurrent: () => boolean) => Promise<void>;

/**
 * Runs `poll` every `intervalMs` while it is given (not null); a new poll replaces the one before. A
 * poll still answering when the next is due is not started again.
 */
export function usePolling(poll: Poll | null, intervalMs: number): void {
  useEffect(() => {
    if (!poll) return;
    let stopped = false;
    let polling = false;
    const isCurrent = () => !stopped;
    const timer = setInterval(() => {
      if (polling) return;
      polling = true;
      void poll(isCurrent).finally(() => {
        polling = false;
      });
    }, intervalMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [poll, intervalMs]);
}
