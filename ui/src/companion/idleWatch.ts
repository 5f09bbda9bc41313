/** What the keyboard and mouse say about this computer being in use, as a sensing device would. */
export interface IdleSignal {
  kind: "screen_on" | "screen_off";
  atMs: number;
}

export interface IdleWatch {
  thresholdSec: number;
  /** Null until the first sample after a reset. */
  idle: boolean | null;
}

export function idleWatch(thresholdSec: number): IdleWatch {
  return { thresholdSec, idle: null };
}

export function resetIdleWatch(watch: IdleWatch): IdleWatch {
  return { ...watch, idle: null };
}

/**
 * Compares one idle reading with the last: going idle signals "screen_off" back when the input
 * stopped, input coming back signals "screen_on" now; the first sample after a reset only records.
 */
export function sampleIdle(watch: IdleWatch, idleSec: number, atMs: number): { watch: IdleWatch; signal: IdleSignal | null } {
  const idle = idleSec >= watch.thresholdSec;
  const next = { ...watch, idle };
  if (watch.idle === null || watch.idle === idle) return { watch: next, signal: null };
  return { watch: next, signal: idle ? { kind: "screen_off", atMs: atMs - idleSec * 1000 } : { kind: "screen_on", atMs } };
}
