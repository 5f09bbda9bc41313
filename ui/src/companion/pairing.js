import { lanHttpClient } from "./lanHttpClient";
import { messageFor } from "./messages";
import { listDevices, register, requestPairCode } from "./requests";
import { isSynced, readSyncSettings, SYNC_SETTINGS_CHANGED_EVENT, writeSyncSettings } from "./syncSettings";
export function loopbackBaseUrl(port) {
    return `http://127.0.0.1:${port}`;
}
/** A firewall answer as a status: anything but "allowed" or "blocked" counts as "unknown". */
export function firewallStatusOf(answer) {
    return answer === "allowed" || answer === "blocked" ? answer : "unknown";
}
/** Reads the firewall status; a failure counts as "unknown". */
export async function checkFirewall(read) {
    try {
        return firewallStatusOf(await read());
    }
    catch {
        return "unknown";
    }
}
const failureText = (error) => (error instanceof Error ? error.message : String(error));
/**
 * Starts the LAN server, registers this computer with it when the settings do not
 * already point there, and asks for a pairing code to show.
 */
export async function runPairing(store, deviceId, side) {
    let started;
    try {
        started = await side.startLan();
    }
    catch (error) {
        return { ok: false, message: failureText(error) };
    }
    const baseUrl = loopbackBaseUrl(started.port);
    let settings = await readSyncSettings(store);
    if (!isSynced(settings) || settings.baseUrl !== baseUrl) {
        const registered = await register(lanHttpClient(baseUrl, null), deviceId, side.userAgent);
        if (!registered.ok)
            return { ok: false, message: messageFor(registered.error, registered.detail) };
        settings = await writeSyncSettings(store, {
            mode: "synced",
            baseUrl,
            deviceToken: registered.deviceToken,
            accountId: registered.accountId,
            deviceId: registered.deviceId,
        });
        window.dispatchEvent(new Event(SYNC_SETTINGS_CHANGED_EVENT));
    }
    const client = lanHttpClient(baseUrl, settings.deviceToken);
    const devices = await listDevices(client);
    const knownDeviceIds = devices.ok ? devices.devices.map((device) => device.id) : [];
    const code = await requestPairCode(client);
    if (!code.ok)
        return { ok: false, message: messageFor(code.error, code.detail) };
    const firewall = await checkFirewall(side.firewallStatus);
    return {
        ok: true,
        settings,
        shown: { code: code.code, expiresAtUtc: code.expiresAtUtc, address: started.addresses[0] ?? null, knownDeviceIds },
        firewall,
    };
}
