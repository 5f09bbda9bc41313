import { useMemo } from "react";
import type { LiveSessionView } from "../companion/liveSession";
import { useSteppedNow } from "./motion";

/** The remote session's remaining time as last read, counted down locally while it runs. */
export interface RemoteCountdown {
  remainingSec: number;
  readAtMs: number;
  running: boolean;
}

export function takeRemoteCountdown(view: LiveSessionView, atMs: number): RemoteCountdown {
  return { remainingSec: view.remainingSec, readAtMs: atMs, running: view.session.state === "running" };
}

export function remoteRemainingAt(countdown: RemoteCountdown, atMs: number): number {
  const left = countdown.running ? countdown.remainingSec - (atMs - countdown.readAtMs) / 1000 : countdown.remainingSec;
  return Math.max(0, Math.round(left));
}

/** Seconds left on the phone, second by second; read afresh whenever the phone reports something new. */
export function useRemoteCountdown(view: LiveSessionView): number {
  const { sessionId, state, remainingSec, remainingAtUtc } = view.session;
  const countdown = useMemo(
    () => takeRemoteCountdown(view, Date.now()),
    // Only a new report restarts the countdown; other changes of the view leave it running.
    [sessionId, state, remainingSec, remainingAtUtc],
  );
  const now = useSteppedNow(1000);
  return remoteRemainingAt(countdown, Math.max(now, countdown.readAtMs));
}
