import { idleMinutesOf } from "../session/prefs";
import { DEFAULT_SESSION_SETTINGS, type SessionSettings } from "../session/sessionState";
import type { ControllerSnapshot } from "./controllerSnapshot";

/** The state machine's settings as the controller's inputs give them; the device id is unknown until boot reads it. */
export function sessionSettingsOf({ deviceId, prefs, rules, sentinel }: ControllerSnapshot): SessionSettings {
  return {
    ...DEFAULT_SESSION_SETTINGS,
    deviceId: deviceId ?? DEFAULT_SESSION_SETTINGS.deviceId,
    accountId: null,
    idleThresholdSec: idleMinutesOf(prefs.idleMinutes) * 60,
    rules,
    allowOnlyModes: prefs.allowOnlyModes,
    graceLifts: sentinel.graceLifts,
  };
}

/** Whether the settings built from `current` can differ from those built from `previous`. */
export function settingsInputsChanged(previous: ControllerSnapshot, current: ControllerSnapshot): boolean {
  return (
    previous.deviceId !== current.deviceId ||
    previous.prefs !== current.prefs ||
    previous.rules !== current.rules ||
    previous.sentinel.graceLifts !== current.sentinel.graceLifts
  );
}
