import { jsx as _jsx } from "react/jsx-runtime";
import { createContext, useCallback, useContext, useEffect, useRef, useState } from "react";
import { siteBlockingSetup, siteBlockingStatus } from "../../bridge";
import { afterSetupAnswer, afterSetupFailure, afterStatus, UNKNOWN_SITE_BLOCKING, whileSettingUp, } from "./siteBlockingOutcome";
const bridgeCalls = { status: siteBlockingStatus, setup: siteBlockingSetup };
/** Where the views reach the native calls; the desktop bridge unless a test provides its own. */
export const SiteBlockingCallsContext = createContext(bridgeCalls);
function attempt(call) {
    try {
        return call();
    }
    catch (error) {
        return Promise.reject(error);
    }
}
/**
 * Site blocking for a view: asks the status once when the view mounts and runs the one-time
 * set-up on request. Answers that arrive after the view is gone are dropped.
 */
export function useSiteBlocking() {
    const calls = useContext(SiteBlockingCallsContext);
    const [state, setState] = useState(UNKNOWN_SITE_BLOCKING);
    const [settingUp, setSettingUp] = useState(false);
    const mounted = useRef(true);
    useEffect(() => {
        mounted.current = true;
        attempt(calls.status).then((answer) => mounted.current && setState((current) => afterStatus(current, answer)), () => mounted.current && setState((current) => afterStatus(current, false)));
        return () => {
            mounted.current = false;
        };
    }, [calls]);
    const setUp = useCallback(() => {
        setSettingUp(true);
        setState(whileSettingUp);
        attempt(calls.setup)
            .then((answer) => mounted.current && setState(afterSetupAnswer(answer)), (error) => mounted.current && setState((current) => afterSetupFailure(current, error)))
            .finally(() => mounted.current && setSettingUp(false));
    }, [calls]);
    return { ...state, settingUp, setUp };
}
/**
 * The button that runs the one-time set-up. It shows only once the status is known: while
 * not ready it offers the set-up, and when ready it shows `readyLabel` (disabled) if given.
 */
export function SiteBlockingSetup({ siteBlocking, label = "Turn on site blocking", readyLabel, className = "secondary", }) {
    if (siteBlocking.ready === null)
        return null;
    if (siteBlocking.ready) {
        return readyLabel ? (_jsx("button", { type: "button", className: className, disabled: true, children: readyLabel })) : null;
    }
    return (_jsx("button", { type: "button", className: className, disabled: siteBlocking.settingUp, onClick: siteBlocking.setUp, children: label }));
}
