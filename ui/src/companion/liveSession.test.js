import { liveElapsedSec, liveRemainingSec, parseLiveSession, viewOfLiveSession } from "./liveSession";
const T = Date.parse("2026-03-02T10:00:00.000Z");
const iso = (offsetSec) => new Date(T + offsetSec * 1000).toISOString();
function session(changes = {}) {
    return {
        sessionId: "s1",
        ownerDeviceId: "phone-1",
        startedAtUtc: iso(-600),
        plannedSec: 1500,
        state: "running",
        lastHeartbeatUtc: iso(-5),
        companions: [],
        stale: false,
        locked: false,
        ...changes,
    };
}
describe("live sessions", () => {
    it("parses the server's object, filling in what is missing", () => {
        expect(parseLiveSession({ sessionId: "s1", startedAtUtc: iso(0), remainingSec: 10 })).toEqual({
            sessionId: "s1",
            ownerDeviceId: "",
            startedAtUtc: iso(0),
            plannedSec: 0,
            state: "running",
            lastHeartbeatUtc: iso(0),
            companions: [],
            stale: false,
            locked: false,
        });
        expect(parseLiveSession({
            sessionId: "s1",
            startedAtUtc: iso(0),
            ownerDeviceId: "p",
            plannedSec: 60,
            state: "paused",
            companions: ["a", 3],
            stale: true,
            locked: "yes",
            remainingSec: 30,
            remainingAtUtc: iso(1),
        })).toMatchObject({ state: "paused", companions: ["a"], stale: true, locked: false, remainingSec: 30, remainingAtUtc: iso(1) });
    });
    it.each([[null], [[]], [{ sessionId: "s1" }], [{ startedAtUtc: iso(0) }], [{ sessionId: 4, startedAtUtc: iso(0) }]])("drops %j", (value) => expect(parseLiveSession(value)).toBeNull());
    it.each([
        ["reported, running: counts down from the report", { remainingSec: 900, remainingAtUtc: iso(-10) }, 890, 610],
        ["reported, paused: stays", { remainingSec: 900, remainingAtUtc: iso(-10), state: "paused" }, 900, 600],
        ["reported, running out: not below 0", { remainingSec: 5, remainingAtUtc: iso(-10) }, 0, 1500],
        ["rounded", { remainingSec: 899.6, remainingAtUtc: iso(0), state: "break" }, 900, 600],
        ["not reported: from the start", {}, 900, 600],
        ["not reported, past the planned length", { startedAtUtc: iso(-2000) }, 0, 2000],
        ["unparseable report time: from the start", { remainingSec: 10, remainingAtUtc: "soon" }, 900, 600],
        ["no planned length: elapsed from the start", { plannedSec: 0, remainingSec: 10, remainingAtUtc: iso(0) }, 10, 600],
        ["unparseable start", { startedAtUtc: "x" }, 1500, 0],
    ])("%s", (_name, changes, remaining, elapsed) => {
        expect(liveRemainingSec(session(changes), T)).toBe(remaining);
        expect(liveElapsedSec(session(changes), T)).toBe(elapsed);
    });
    it.each([
        ["fresh heartbeat", {}, "phone-1", false, "companion", false],
        ["flagged stale", { stale: true }, "phone-1", true, "companion", true],
        ["silent past the limit", { lastHeartbeatUtc: iso(-61) }, "phone-1", true, "companion", true],
        ["unparseable heartbeat", { lastHeartbeatUtc: "?" }, "phone-1", true, "companion", true],
        ["own stale session is not claimable", { stale: true }, "desktop-1", true, "owner", false],
    ])("view: %s", (_name, changes, owner, stale, role, claimable) => {
        const view = viewOfLiveSession(session({ ...changes, ownerDeviceId: owner }), T, "desktop-1", 60, {
            armed: true,
            degraded: false,
        });
        expect(view).toMatchObject({ stale, role, claimable, sentinelArmed: true, sensorDegraded: false });
    });
});
