import { useEffect, useMemo, useState } from "react";
import { weekReadRange } from "../../history/sessionRange";
import { useEngine, useSnapshot } from "../useController";
function messageOf(error) {
    return error instanceof Error ? error.message : String(error);
}
/**
 * Loads the sessions of the week `bounds` from the store, again whenever the controller's history changes
 * (a session ended, the data was deleted, the store opened late). Only the latest request's answer counts.
 */
export function useWeekSessions(bounds) {
    const engine = useEngine();
    const { history } = useSnapshot();
    const [attempt, setAttempt] = useState(0);
    const request = useMemo(() => ({ bounds, history, attempt }), [bounds, history, attempt]);
    const [shown, setShown] = useState(null);
    const [answer, setAnswer] = useState(null);
    useEffect(() => {
        let latest = true;
        engine.sessionsStartedIn(weekReadRange(request.bounds)).then((sessions) => {
            if (!latest)
                return;
            setShown({ bounds: request.bounds, sessions });
            setAnswer({ request, failure: null });
        }, (error) => {
            if (latest)
                setAnswer({ request, failure: messageOf(error) });
        });
        return () => {
            latest = false;
        };
    }, [engine, request]);
    const answered = answer !== null && answer.request === request;
    return {
        shown,
        loading: !answered,
        failure: answered ? answer.failure : null,
        retry: () => setAttempt((count) => count + 1),
    };
}
