import { useEffect, useMemo, useState } from "react";
export function takeRemoteCountdown(view, atMs) {
    return { remainingSec: view.remainingSec, readAtMs: atMs, running: view.session.state === "running" };
}
export function remoteRemainingAt(countdown, atMs) {
    const left = countdown.running ? countdown.remainingSec - (atMs - countdown.readAtMs) / 1000 : countdown.remainingSec;
    return Math.max(0, Math.round(left));
}
/** Seconds left on the phone, second by second; read afresh whenever the phone reports something new. */
export function useRemoteCountdown(view) {
    const { sessionId, state, remainingSec, remainingAtUtc } = view.session;
    const countdown = useMemo(() => takeRemoteCountdown(view, Date.now()), 
    // Only a new report restarts the countdown; other changes of the view leave it running.
    [sessionId, state, remainingSec, remainingAtUtc]);
    const [now, setNow] = useState(() => Date.now());
    useEffect(() => {
        const timer = setInterval(() => setNow(Date.now()), 1000);
        return () => clearInterval(timer);
    }, []);
    return remoteRemainingAt(countdown, Math.max(now, countdown.readAtMs));
}
