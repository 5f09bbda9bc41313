export const DESKTOP_DEVICE_NAME = "Calmora on desktop";
const fieldsOf = (value) => value !== null && typeof value === "object" && !Array.isArray(value) ? value : {};
const text = (value) => (typeof value === "string" ? value : "");
function failure(answer, fallback) {
    const body = fieldsOf(answer.body);
    const result = {
        ok: false,
        status: answer.status,
        error: typeof body.error === "string" ? body.error : fallback,
    };
    if (typeof body.detail === "string")
        result.detail = body.detail;
    return result;
}
function offline(error) {
    return { ok: false, status: 0, error: "offline", detail: error instanceof Error ? error.message : String(error) };
}
/** Sends one request and reads the expected answer; anything else becomes a failure value, never a raise. */
async function exchange(send, expected, fallback, read) {
    let answer;
    try {
        answer = await send();
    }
    catch (error) {
        return offline(error);
    }
    if (answer.status !== expected)
        return failure(answer, fallback);
    return { ok: true, ...read(fieldsOf(answer.body)) };
}
/** The platform this computer registers as, read from the web view's user agent. */
export function platformFromUserAgent(userAgent) {
    const lower = userAgent.toLowerCase();
    if (lower.includes("mac"))
        return "macos";
    if (lower.includes("win"))
        return "windows";
    return "linux";
}
export function register(client, deviceId, userAgent) {
    const body = { deviceId, platform: platformFromUserAgent(userAgent), name: DESKTOP_DEVICE_NAME };
    return exchange(() => client.request("POST", "/auth/device", body), 201, "registration_failed", (answer) => ({
        deviceToken: text(answer.token),
        accountId: text(answer.accountId),
        deviceId: text(answer.deviceId),
    }));
}
export function requestPairCode(client) {
    return exchange(() => client.request("POST", "/pair/code"), 201, "pair_code_failed", (answer) => ({
        code: text(answer.code),
        expiresAtUtc: text(answer.expiresAtUtc),
        expiresInSec: typeof answer.expiresInSec === "number" ? answer.expiresInSec : 0,
    }));
}
function deviceView(value) {
    const fields = fieldsOf(value);
    if (typeof fields.id !== "string")
        return null;
    return {
        id: fields.id,
        name: text(fields.name),
        platform: text(fields.platform),
        createdAtUtc: text(fields.createdAtUtc),
        lastSeenAtUtc: typeof fields.lastSeenAtUtc === "string" ? fields.lastSeenAtUtc : null,
        isCurrent: fields.isCurrent === true,
    };
}
function listOf(value, read) {
    return Array.isArray(value) ? value.map(read).filter((item) => item !== null) : [];
}
export function listDevices(client) {
    return exchange(() => client.request("GET", "/devices"), 200, "devices_failed", (answer) => ({
        devices: listOf(answer.devices, deviceView),
        serverNowUtc: text(answer.serverNowUtc),
    }));
}
export function unpairDevice(client, id) {
    return exchange(() => client.request("DELETE", `/devices/${encodeURIComponent(id)}`), 200, "unpair_failed", (answer) => ({ id: text(answer.id) }));
}
function joinRequest(value) {
    const fields = fieldsOf(value);
    if (typeof fields.requestId !== "string")
        return null;
    return {
        requestId: fields.requestId,
        deviceId: text(fields.deviceId),
        name: text(fields.name),
        platform: text(fields.platform),
        createdAtUtc: text(fields.createdAtUtc),
    };
}
export function listJoinRequests(client) {
    return exchange(() => client.request("GET", "/pair/requests"), 200, "join_requests_failed", (answer) => ({
        requests: listOf(answer.requests, joinRequest),
    }));
}
export function answerJoinRequest(client, requestId, allow) {
    return exchange(() => client.request("POST", `/pair/requests/${encodeURIComponent(requestId)}`, { allow }), 200, "invalid_or_expired", (answer) => {
        const result = { status: text(answer.status) };
        if (typeof answer.accountId === "string")
            result.accountId = answer.accountId;
        if (typeof answer.movedSessions === "number")
            result.movedSessions = answer.movedSessions;
        return result;
    });
}
