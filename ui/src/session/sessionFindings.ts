import type { BlockHit } from "./blockHits";
import type { InterruptionRecovery } from "./interruptionRecovery";

/** What a session left besides its record: the block hits and how fast the user came back from each interruption. */
export interface SessionFindings {
  hits: readonly BlockHit[];
  recoveries: readonly InterruptionRecovery[];
}

export const NO_FINDINGS: SessionFindings = { hits: [], recoveries: [] };

/** The findings of the sessions `ids`, from several sources, each session's taken from the first source that has it. */
export function findingsOf(ids: readonly string[], ...sources: readonly SessionFindings[]): SessionFindings {
  const wanted = new Set(ids);
  const hits: BlockHit[] = [];
  const recoveries: InterruptionRecovery[] = [];
  const taken = new Set<string>();
  for (const source of sources) {
    const here = new Set<string>();
    for (const hit of source.hits) {
      if (!wanted.has(hit.sessionId) || taken.has(hit.sessionId)) continue;
      hits.push(hit);
      here.add(hit.sessionId);
    }
    for (const recovery of source.recoveries) {
      if (!wanted.has(recovery.sessionId) || taken.has(recovery.sessionId)) continue;
      recoveries.push(recovery);
      here.add(recovery.sessionId);
    }
    for (const id of here) taken.add(id);
  }
  const byTime = <T extends { atMs: number }>(a: T, b: T) => a.atMs - b.atMs;
  return { hits: hits.sort(byTime), recoveries: recoveries.sort(byTime) };
}
