import type { FocusRun } from "./recovery";
import { msUntilFocus } from "./recovery";
import type { SessionAction, SessionState } from "./sessionState";

/**
 * How a block hit ended: "back" — the user chose "Back to focus" (or moved on to a window that is not
 * blocked); "closed" — enforcement closed the blocked app or tab; "paused" — the session paused under the
 * block screen; "ended" — the session ended with it still up.
 */
export type HitEnding = "back" | "closed" | "paused" | "ended";

/** One time blocking caught something: the block screen came up, or enforcement closed an app or a tab. */
export interface BlockHit {
  sessionId: string;
  atMs: number;
  /** The block rule's pattern that matched; null when none can be named. */
  pattern: string | null;
  /** The application as sensed, or the name enforcement closed it under. */
  app: string;
  /** The window title; only kept when the user lets Calmora record app names. */
  title: string | null;
  /** Null while the block screen is still up. */
  ending: HitEnding | null;
  /** Time from the hit to the first tick back on a focus window; null until measured, or when never. */
  recoveryMs: number | null;
}

/** The hits of the running session; `openIndex` is the hit whose block screen is up. */
export interface HitLog {
  hits: readonly BlockHit[];
  openIndex: number | null;
}

export const EMPTY_HIT_LOG: HitLog = { hits: [], openIndex: null };

export interface HitContext {
  /** The pattern of the block rule behind the block screen that is up in the new state. */
  pattern: string | null;
  /** The "Record which app interrupted a session" switch: titles are kept only when it is on. */
  keepTitles: boolean;
}

function endOpen(log: HitLog, ending: HitEnding): HitLog {
  if (log.openIndex === null) return log;
  const hits = log.hits.map((hit, index) => (index === log.openIndex ? { ...hit, ending } : hit));
  return { hits, openIndex: null };
}

function endingOf(action: SessionAction, next: SessionState): HitEnding {
  if (action.kind === "backOff") return "back";
  if (next.lifecycle === "ended") return "ended";
  if (next.lifecycle === "paused") return "paused";
  return "back";
}

/** The log after one transition of the session: a block screen that came up opens a hit, one taken down ends it. */
export function followTransition(
  log: HitLog,
  previous: SessionState,
  action: SessionAction,
  next: SessionState,
  context: HitContext,
): HitLog {
  const before = previous.interstitial;
  const after = next.interstitial;
  if (before === after || (before && after && before.shownAtMs === after.shownAtMs)) return log;
  let result = before ? endOpen(log, endingOf(action, next)) : log;
  if (after && next.id !== null) {
    const hit: BlockHit = {
      sessionId: next.id,
      atMs: after.shownAtMs,
      pattern: context.pattern,
      app: after.app,
      title: context.keepTitles ? after.title : null,
      ending: null,
      recoveryMs: null,
    };
    result = { hits: [...result.hits, hit], openIndex: result.hits.length };
  }
  return result;
}

/** Whether the name enforcement closed something under is the sensed app: equal, or one of its words. */
export function closeNamesApp(name: string, app: string): boolean {
  const wanted = name.trim().toLowerCase();
  if (wanted === "") return false;
  const lowered = app.trim().toLowerCase();
  return lowered === wanted || lowered.split(/[^a-z0-9]+/).includes(wanted);
}

export interface ClosedApp {
  sessionId: string;
  atMs: number;
  /** The name enforcement counted the close under: a blocked app, or the browser whose tab it closed. */
  name: string;
  pattern: string | null;
}

/**
 * Enforcement closed something: the hit whose block screen is up over that app ends as closed; otherwise
 * the close is a hit of its own.
 */
export function recordClose(log: HitLog, closed: ClosedApp): HitLog {
  const open = log.openIndex === null ? null : log.hits[log.openIndex];
  if (open && closeNamesApp(closed.name, open.app)) return endOpen(log, "closed");
  const hit: BlockHit = {
    sessionId: closed.sessionId,
    atMs: closed.atMs,
    pattern: closed.pattern,
    app: closed.name,
    title: null,
    ending: "closed",
    recoveryMs: null,
  };
  return { hits: [...log.hits, hit], openIndex: log.openIndex };
}

/** The hits once the session is over: any still open ends with it, and each gets its recovery time. */
export function finishHits(log: HitLog, runs: readonly FocusRun[]): BlockHit[] {
  return endOpen(log, "ended").hits.map((hit) => ({ ...hit, recoveryMs: msUntilFocus(runs, hit.atMs) }));
}

/** What a hit is called: the rule that caught it, else the app. */
export function hitSubject(hit: Pick<BlockHit, "pattern" | "app">): string {
  const pattern = hit.pattern?.trim() ?? "";
  return pattern !== "" ? pattern : hit.app.trim() || "an app";
}

/** "Blocked YouTube · 2× · Blocked discord": one entry per subject, in the order first caught. */
export function hitCountsLine(hits: readonly Pick<BlockHit, "pattern" | "app">[]): string | null {
  const counts = new Map<string, number>();
  for (const hit of hits) {
    const subject = hitSubject(hit);
    counts.set(subject, (counts.get(subject) ?? 0) + 1);
  }
  if (counts.size === 0) return null;
  return [...counts].map(([subject, count]) => `Blocked ${subject}${count > 1 ? ` · ${count}×` : ""}`).join(" · ");
}

export const HIT_ENDING_TEXT: Record<HitEnding, string> = {
  back: "Back to focus",
  closed: "Closed by Calmora",
  paused: "Session paused",
  ended: "Session ended",
};
