import { useEffect, useMemo, useState } from "react";
import { weekReadRange } from "../../history/sessionRange";
import type { WeekBounds } from "../../history/week";
import type { SessionFindings } from "../../session/sessionFindings";
import type { SessionRecord } from "../../session/sessionRecord";
import { useEngine, useSnapshot } from "../useController";
import { messageOf } from "../../messageOf";

/** A week as loaded from the store. */
export interface LoadedWeek {
  bounds: WeekBounds;
  /** The sessions of the week and of the week before it, newest first. */
  sessions: readonly SessionRecord[];
  /** Their block hits and recovery times. */
  findings: SessionFindings;
}

export interface WeekLoad {
  /** The week loaded last; while another one loads, still the one before, so the page does not blank out. */
  shown: LoadedWeek | null;
  /** The week asked for has not arrived yet. */
  loading: boolean;
  /** Why the week asked for could not be loaded; null while it loads or once it arrived. */
  failure: string | null;
  retry(): void;
}

interface Request {
  bounds: WeekBounds;
  history: readonly SessionRecord[];
  attempt: number;
}

/**
 * Loads the sessions of the week `bounds` from the store, again whenever the controller's history changes
 * (a session ended, the data was deleted, the store opened late). Only the latest request's answer counts.
 */
export function useWeekSessions(bounds: WeekBounds): WeekLoad {
  const engine = useEngine();
  const { history } = useSnapshot();
  const [attempt, setAttempt] = useState(0);
  const request = useMemo<Request>(() => ({ bounds, history, attempt }), [bounds, history, attempt]);
  const [shown, setShown] = useState<LoadedWeek | null>(null);
  const [answer, setAnswer] = useState<{ request: Request; failure: string | null } | null>(null);

  useEffect(() => {
    let latest = true;
    const loading = engine
      .sessionsStartedIn(weekReadRange(request.bounds))
      .then(async (sessions) => ({ sessions, findings: await engine.sessionFindings(sessions.map((record) => record.id)) }));
    loading.then(
      ({ sessions, findings }) => {
        if (!latest) return;
        setShown({ bounds: request.bounds, sessions, findings });
        setAnswer({ request, failure: null });
      },
      (error: unknown) => {
        if (latest) setAnswer({ request, failure: messageOf(error) });
      },
    );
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
