import type { KeyValueStore } from "../session/store/repositories";

export const SYNC_SETTINGS_KEY = "calmora.sync.settings.v1";

export interface SyncPrivacy {
  syncIntentionText: boolean;
  syncAppNames: boolean;
}

export interface SyncSettings {
  mode: "local" | "synced";
  baseUrl: string;
  deviceToken: string | null;
  accountId: string | null;
  deviceId: string | null;
  privacy: SyncPrivacy;
  graceLifts: number;
  senseForPairedDevices: boolean;
}

export type SyncSettingsPatch = Partial<Omit<SyncSettings, "privacy">> & { privacy?: Partial<SyncPrivacy> };

export const DEFAULT_SYNC_SETTINGS: SyncSettings = {
  mode: "local",
  baseUrl: "",
  deviceToken: null,
  accountId: null,
  deviceId: null,
  privacy: { syncIntentionText: false, syncAppNames: false },
  graceLifts: 0,
  senseForPairedDevices: false,
};

const textOrNull = (value: unknown): string | null => (typeof value === "string" ? value : null);

/** Forgiven lifts per session: a finite number rounded and clamped to 0..5, anything else 0. */
export function graceLiftsOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.min(5, Math.max(0, Math.round(value))) : 0;
}

export function normaliseSyncSettings(value: unknown): SyncSettings {
  const stored = value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  const privacy =
    stored.privacy !== null && typeof stored.privacy === "object" ? (stored.privacy as Record<string, unknown>) : {};
  return {
    mode: stored.mode === "synced" ? "synced" : "local",
    baseUrl: typeof stored.baseUrl === "string" ? stored.baseUrl : "",
    deviceToken: textOrNull(stored.deviceToken),
    accountId: textOrNull(stored.accountId),
    deviceId: textOrNull(stored.deviceId),
    privacy: { syncIntentionText: privacy.syncIntentionText === true, syncAppNames: privacy.syncAppNames === true },
    graceLifts: graceLiftsOf(stored.graceLifts),
    senseForPairedDevices: stored.senseForPairedDevices === true,
  };
}

/** Synced: the mode says so and both the address and the token are there. */
export function isSynced(settings: SyncSettings): boolean {
  return settings.mode === "synced" && settings.baseUrl !== "" && !!settings.deviceToken;
}

/** Synced with this computer's own LAN server over plain HTTP on the loopback name or address. */
export function pointsAtThisComputer(settings: SyncSettings): boolean {
  return isSynced(settings) && /^http:\/\/(127\.0\.0\.1|localhost)(?=[:/]|$)/i.test(settings.baseUrl);
}

export async function readSyncSettings(store: KeyValueStore): Promise<SyncSettings> {
  try {
    const text = await store.getItem(SYNC_SETTINGS_KEY);
    return text ? normaliseSyncSettings(JSON.parse(text)) : DEFAULT_SYNC_SETTINGS;
  } catch {
    return DEFAULT_SYNC_SETTINGS;
  }
}

/** Merges the patch over the stored settings (privacy key by key), stores and returns the result. */
export async function writeSyncSettings(store: KeyValueStore, patch: SyncSettingsPatch): Promise<SyncSettings> {
  const current = await readSyncSettings(store);
  const merged = normaliseSyncSettings({ ...current, ...patch, privacy: { ...current.privacy, ...patch.privacy } });
  try {
    await store.setItem(SYNC_SETTINGS_KEY, JSON.stringify(merged));
  } catch {
    // The settings stay in force for this run even when they could not be stored.
  }
  return merged;
}
