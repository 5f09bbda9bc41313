import { EMPTY_TRACE } from "./momentumTrace";
export const INITIAL_SESSION_STATE = {
    lifecycle: "idle",
    id: null,
    startedAt: null,
    endedAt: null,
    plannedSec: 0,
    environment: "deep",
    intention: null,
    enforcement: "trusted",
    pausedSec: 0,
    pauseStartedAt: null,
    pauseReason: null,
    lifts: [],
    momentum: EMPTY_TRACE,
    stretchSec: 0,
    interstitial: null,
    focusKey: null,
    idleQuestion: null,
    sensorDegraded: false,
    nowMs: 0,
    record: null,
};
export const DEFAULT_SESSION_SETTINGS = {
    deviceId: "unknown-device",
    accountId: null,
    idleThresholdSec: 300,
    interstitialDelaySec: 5,
    rules: [],
    allowOnlyModes: [],
    selfAppName: "Calmora",
    graceLifts: 0,
};
export function isActive(state) {
    return state.lifecycle === "running" || state.lifecycle === "paused";
}
