/**
 * Runs a test file in a named time zone, so local-calendar results do not depend on the machine's
 * zone; Node applies a change of TZ at once. Called at the top of the file, it holds for the
 * values the file computes while its tests are collected as well.
 */
export function useTimeZone(zone) {
    const previous = process.env.TZ;
    process.env.TZ = zone;
    beforeAll(() => {
        process.env.TZ = zone;
    });
    afterAll(() => restoreTimeZone(previous));
}
/** Runs `body` in a named time zone and restores the one before. */
export function withTimeZone(zone, body) {
    const previous = process.env.TZ;
    process.env.TZ = zone;
    try {
        return body();
    }
    finally {
        restoreTimeZone(previous);
    }
}
function restoreTimeZone(previous) {
    if (previous === undefined)
        delete process.env.TZ;
    else
        process.env.TZ = previous;
}
/** A scored, finished 25-minute deep session with no interruptions, with `fields` over it. */
export function sessionRecord(fields = {}) {
    return {
        id: "0123456789abcdef0123456789abcdef",
        accountId: null,
        origin: "desktop",
        ownerDeviceId: "desktop-0123",
        startedAtUtc: "2025-03-04T09:00:00.000Z",
        endedAtUtc: "2025-03-04T09:25:00.000Z",
        plannedSec: 1500,
        totalSec: 1500,
        pausedSec: 0,
        lifts: [],
        momentum: [],
        environment: "deep",
        intention: null,
        note: null,
        ffi: 100,
        status: "completed",
        enforcement: "observed",
        sensorDegraded: false,
        schemaVersion: 3,
        createdAtUtc: "2025-03-04T09:25:00.000Z",
        ...fields,
    };
}
