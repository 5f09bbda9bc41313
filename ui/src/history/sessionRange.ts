import type { SessionRecord } from "../session/sessionRecord";
import { weekBefore, type WeekBounds } from "./week";

/** Sessions that started at `fromUtc` or later and before `toUtc`, as timestamp texts. */
export interface SessionRange {
  fromUtc: string;
  toUtc: string;
}

/** What a week's summary reads: the week and the week before it, for the score change and the comparison. */
export function weekReadRange(bounds: WeekBounds): SessionRange {
  return { fromUtc: weekBefore(bounds).fromUtc, toUtc: bounds.toUtc };
}

function startsIn(record: SessionRecord, range: SessionRange): boolean {
  return record.startedAtUtc >= range.fromUtc && record.startedAtUtc < range.toUtc;
}

/**
 * The stored sessions of a range together with the sessions of this run that started in it, which may not
 * be stored (yet): a save can still be pending or have failed. This run's copy of a session wins. Newest first.
 */
export function withSessionsOfThisRun(
  stored: readonly SessionRecord[],
  thisRun: readonly SessionRecord[],
  range: SessionRange,
): SessionRecord[] {
  const byId = new Map(stored.map((record) => [record.id, record]));
  for (const record of thisRun) {
    if (startsIn(record, range)) byId.set(record.id, record);
  }
  return [...byId.values()].sort((a, b) => (a.startedAtUtc < b.startedAtUtc ? 1 : a.startedAtUtc > b.startedAtUtc ? -1 : 0));
}
