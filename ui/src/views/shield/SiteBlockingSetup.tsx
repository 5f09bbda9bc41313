import { createContext, useCallback, useContext, useEffect, useRef, useState } from "react";
import { siteBlockingSetup, siteBlockingStatus } from "../../bridge";
import {
  afterSetupAnswer,
  afterSetupFailure,
  afterStatus,
  UNKNOWN_SITE_BLOCKING,
  whileSettingUp,
  type SiteBlockingState,
} from "./siteBlockingOutcome";

/** The two native calls behind browser site blocking. */
export interface SiteBlockingCalls {
  status(): Promise<unknown>;
  setup(): Promise<unknown>;
}

const bridgeCalls: SiteBlockingCalls = { status: siteBlockingStatus, setup: siteBlockingSetup };

/** Where the views reach the native calls; the desktop bridge unless a test provides its own. */
export const SiteBlockingCallsContext = createContext<SiteBlockingCalls>(bridgeCalls);

export interface SiteBlocking extends SiteBlockingState {
  settingUp: boolean;
  setUp(): void;
}

function attempt(call: () => Promise<unknown>): Promise<unknown> {
  try {
    return call();
  } catch (error) {
    return Promise.reject(error);
  }
}

/**
 * Site blocking for a view: asks the status once when the view mounts and runs the one-time
 * set-up on request. Answers that arrive after the view is gone are dropped.
 */
export function useSiteBlocking(): SiteBlocking {
  const calls = useContext(SiteBlockingCallsContext);
  const [state, setState] = useState<SiteBlockingState>(UNKNOWN_SITE_BLOCKING);
  const [settingUp, setSettingUp] = useState(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    attempt(calls.status).then(
      (answer) => mounted.current && setState((current) => afterStatus(current, answer)),
      () => mounted.current && setState((current) => afterStatus(current, false)),
    );
    return () => {
      mounted.current = false;
    };
  }, [calls]);

  const setUp = useCallback(() => {
    setSettingUp(true);
    setState(whileSettingUp);
    attempt(calls.setup)
      .then(
        (answer) => mounted.current && setState(afterSetupAnswer(answer)),
        (error: unknown) => mounted.current && setState((current) => afterSetupFailure(current, error)),
      )
      .finally(() => mounted.current && setSettingUp(false));
  }, [calls]);

  return { ...state, settingUp, setUp };
}

interface SiteBlockingSetupProps {
  siteBlocking: SiteBlocking;
  label?: string;
  /** Shown on a disabled button once site blocking is ready; without it the button goes away then. */
  readyLabel?: string;
  className?: string;
}

/**
 * The button that runs the one-time set-up. It shows only once the status is known: while
 * not ready it offers the set-up, and when ready it shows `readyLabel` (disabled) if given.
 */
export function SiteBlockingSetup({
  siteBlocking,
  label = "Turn on site blocking",
  readyLabel,
  className = "secondary",
}: SiteBlockingSetupProps) {
  if (siteBlocking.ready === null) return null;
  if (siteBlocking.ready) {
    return readyLabel ? (
      <button type="button" className={className} disabled>
        {readyLabel}
      </button>
    ) : null;
  }
  return (
    <button type="button" className={className} disabled={siteBlocking.settingUp} onClick={siteBlocking.setUp}>
      {label}
    </button>
  );
}
