/** Silence after which a sensing phone counts as lost. */
export const SENSOR_SILENCE_MS = 60_000;

export interface SensorHeartbeat {
  armed: boolean;
  lastBeatMs: number | null;
  /** Once set, stays set for the life of the tracker. */
  degraded: boolean;
}

export const UNARMED_SENSOR_HEARTBEAT: SensorHeartbeat = { armed: false, lastBeatMs: null, degraded: false };

export function armHeartbeat(tracker: SensorHeartbeat, atMs: number): SensorHeartbeat {
  return { armed: true, lastBeatMs: atMs, degraded: tracker.degraded };
}

export function beatHeartbeat(tracker: SensorHeartbeat, atMs: number): SensorHeartbeat {
  return tracker.armed ? { ...tracker, lastBeatMs: atMs } : tracker;
}

export function checkHeartbeat(tracker: SensorHeartbeat, atMs: number): SensorHeartbeat {
  if (!tracker.armed || tracker.degraded || tracker.lastBeatMs === null) return tracker;
  return atMs - tracker.lastBeatMs > SENSOR_SILENCE_MS ? { ...tracker, degraded: true } : tracker;
}

export function disarmHeartbeat(tracker: SensorHeartbeat): SensorHeartbeat {
  return { armed: false, lastBeatMs: null, degraded: tracker.degraded };
}
