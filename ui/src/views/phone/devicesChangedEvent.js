/** Window event dispatched after a phone was allowed to join; device lists re-read on it. */
export const DEVICES_CHANGED_EVENT = "calmora:devices-changed";
