import type { LanStartResult } from "../bridge/types";
import type { KeyValueStore } from "../session/store/repositories";
import { registerThisComputer, registerThroughShell, type RegisterDesktop } from "./desktopRegistration";
import { lanHttpClient } from "./lanHttpClient";
import { messageFor } from "./messages";
import { listDevices, requestPairCode } from "./requests";
import { announceSyncSettingsChanged } from "./linkNotices";
import { isSynced, readSyncSettings, writeSyncSettings, type SyncSettings } from "./syncSettings";

export type FirewallStatus = "allowed" | "blocked" | "unknown";

/** What pairing needs from the desktop: the LAN server's start and the firewall check. */
export interface PairingSide {
  startLan(): Promise<LanStartResult>;
  firewallStatus(): Promise<string>;
  userAgent: string;
  /** How this computer's own device is registered; the command bridge unless a test stands in for it. */
  registerDesktop?: RegisterDesktop;
}

export interface ShownCode {
  code: string;
  expiresAtUtc: string;
  /** The first network address of this computer, or null when it has none. */
  address: string | null;
  /** The devices of the account when the code was made, to recognise the phone that joins. */
  knownDeviceIds: string[];
}

export type PairingOutcome =
  { ok: true; settings: SyncSettings; shown: ShownCode; firewall: FirewallStatus } | { ok: false; message: string };

export function loopbackBaseUrl(port: number): string {
  return `http://127.0.0.1:${port}`;
}

/** A firewall answer as a status: anything but "allowed" or "blocked" counts as "unknown". */
export function firewallStatusOf(answer: string): FirewallStatus {
  return answer === "allowed" || answer === "blocked" ? answer : "unknown";
}

/** Reads the firewall status; a failure counts as "unknown". */
export async function checkFirewall(read: () => Promise<string>): Promise<FirewallStatus> {
  try {
    return firewallStatusOf(await read());
  } catch {
    return "unknown";
  }
}

const failureText = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/**
 * Registers this computer with its own LAN server at `baseUrl`, keeping the token the settings hold
 * while the server still knows it; new registration details are stored and announced.
 */
export async function keepThisComputerRegistered(
  store: KeyValueStore,
  baseUrl: string,
  deviceId: string,
  register: RegisterDesktop,
  userAgent: string,
): Promise<{ ok: true; settings: SyncSettings } | { ok: false; message: string }> {
  const settings = await readSyncSettings(store);
  const heldToken = isSynced(settings) && settings.baseUrl === baseUrl ? settings.deviceToken : null;
  const registered = await registerThisComputer(register, deviceId, userAgent, heldToken);
  if (!registered.ok) return { ok: false, message: messageFor(registered.error, registered.detail) };
  if (registered.deviceToken === heldToken && registered.accountId === settings.accountId) return { ok: true, settings };
  const stored = await writeSyncSettings(store, {
    mode: "synced",
    baseUrl,
    deviceToken: registered.deviceToken,
    accountId: registered.accountId,
    deviceId: registered.deviceId,
  });
  announceSyncSettingsChanged();
  return { ok: true, settings: stored };
}

/**
 * Starts the LAN server, registers this computer with it (keeping the registration the
 * settings hold while the server still knows it), and asks for a pairing code to show.
 */
export async function runPairing(store: KeyValueStore, deviceId: string, side: PairingSide): Promise<PairingOutcome> {
  let started: LanStartResult;
  try {
    started = await side.startLan();
  } catch (error) {
    return { ok: false, message: failureText(error) };
  }
  const baseUrl = loopbackBaseUrl(started.port);

  const kept = await keepThisComputerRegistered(
    store,
    baseUrl,
    deviceId,
    side.registerDesktop ?? registerThroughShell,
    side.userAgent,
  );
  if (!kept.ok) return { ok: false, message: kept.message };
  const settings = kept.settings;

  const client = lanHttpClient(baseUrl, settings.deviceToken);
  const devices = await listDevices(client);
  const knownDeviceIds = devices.ok ? devices.devices.map((device) => device.id) : [];

  const code = await requestPairCode(client);
  if (!code.ok) return { ok: false, message: messageFor(code.error, code.detail) };

  const firewall = await checkFirewall(side.firewallStatus);
  return {
    ok: true,
    settings,
    shown: { code: code.code, expiresAtUtc: code.expiresAtUtc, address: started.addresses[0] ?? null, knownDeviceIds },
    firewall,
  };
}
