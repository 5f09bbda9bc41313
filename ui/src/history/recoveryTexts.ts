import { HIT_ENDING_TEXT, hitSubject, type BlockHit } from "../session/blockHits";
import type { InterruptionRecovery } from "../session/interruptionRecovery";
import { median } from "../session/recovery";
import type { SessionFindings } from "../session/sessionFindings";
import { parseTimestamp } from "../session/timestamps";
import { clockDuration, timeOfDay } from "./formats";

/** Said wherever block hits are listed: a hit is the block working, not the user failing. */
export const BLOCK_HITS_NOTE =
  "Each of these is the block doing its job, not a lapse: they are not interruptions and do not lower the score.";

/** A recovery time as a clock duration ("0:08", "1:05"), from milliseconds. */
export function recoveryText(ms: number): string {
  return clockDuration(ms / 1000);
}

function measured(values: readonly { recoveryMs: number | null }[]): number[] {
  return values.flatMap((value) => (value.recoveryMs === null ? [] : [value.recoveryMs]));
}

/** The median recovery of hits or interruptions; null when none was measured. */
export function medianRecoveryMs(values: readonly { recoveryMs: number | null }[]): number | null {
  return median(measured(values));
}

export interface HitEntry {
  atMs: number;
  subject: string;
  /** "At 09:05 · Back to focus · back at work after 0:08" */
  detail: string;
  /** Time from the session's start, as a clock duration; empty when the start does not parse. */
  offset: string;
}

function backText(recoveryMs: number | null): string {
  if (recoveryMs === null) return "not back on a focus window before the session ended";
  return `back at work after ${recoveryText(recoveryMs)}`;
}

/** The report's rows for the session's block hits, in time order. */
export function hitEntries(hits: readonly BlockHit[], startedAtUtc: string): HitEntry[] {
  const startMs = parseTimestamp(startedAtUtc);
  return [...hits]
    .sort((a, b) => a.atMs - b.atMs)
    .map((hit) => ({
      atMs: hit.atMs,
      subject: `Blocked ${hitSubject(hit)}`,
      detail: [`At ${timeOfDay(hit.atMs)}`, HIT_ENDING_TEXT[hit.ending ?? "ended"], backText(hit.recoveryMs)].join(" · "),
      offset: startMs === null ? "" : clockDuration((hit.atMs - startMs) / 1000),
    }));
}

/** The recovery measured for a lift of the report, matched by its start and source. */
export function liftRecovery(
  recoveries: readonly InterruptionRecovery[],
  atMs: number,
  source: string,
): InterruptionRecovery | null {
  return recoveries.find((recovery) => recovery.atMs === atMs && recovery.kind === source) ?? null;
}

/** The report's extra figures: the median recovery next to the interruptions, and the block hits. */
export function findingFacts(findings: SessionFindings): { caption: string; value: string }[] {
  const facts: { caption: string; value: string }[] = [];
  const interruptions = medianRecoveryMs(findings.recoveries);
  if (interruptions !== null) facts.push({ caption: "Median recovery", value: recoveryText(interruptions) });
  if (findings.hits.length > 0) {
    facts.push({ caption: "Blocked attempts", value: String(findings.hits.length) });
    const hits = medianRecoveryMs(findings.hits);
    if (hits !== null) facts.push({ caption: "Back after a block", value: recoveryText(hits) });
  }
  return facts;
}

/** "2 more than the week before", "the same as the week before"; null without a week before, or with none in either. */
export function countTrend(count: number, previous: number | null): string | null {
  if (previous === null || (count === 0 && previous === 0)) return null;
  const difference = count - previous;
  if (difference === 0) return "the same as the week before";
  return `${Math.abs(difference)} ${difference > 0 ? "more" : "fewer"} than the week before`;
}

/** "▼ 0:04 faster than the week before"; null unless both weeks have a measured median. */
export function recoveryTrend(medianMs: number | null, previousMs: number | null): string | null {
  if (medianMs === null || previousMs === null) return null;
  const difference = Math.round((medianMs - previousMs) / 1000);
  if (difference === 0) return "as fast as the week before";
  const [arrow, word] = difference < 0 ? ["▼", "faster"] : ["▲", "slower"];
  return `${arrow} ${clockDuration(Math.abs(difference))} ${word} than the week before`;
}
