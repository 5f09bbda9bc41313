// @vitest-environment node
import { armHeartbeat, beatHeartbeat, checkHeartbeat, disarmHeartbeat, UNARMED_SENSOR_HEARTBEAT } from "./sensorHeartbeat";
const at = (mm, ss) => Date.UTC(2025, 2, 4, 10, mm, ss);
describe("sensor heartbeat", () => {
    it("is healthy 60 s after a beat and degraded at the first check after that", () => {
        const armed = armHeartbeat(UNARMED_SENSOR_HEARTBEAT, at(0, 0));
        expect(checkHeartbeat(armed, at(1, 0)).degraded).toBe(false);
        expect(checkHeartbeat(armed, at(1, 1)).degraded).toBe(true);
    });
    it("moves the deadline with each beat", () => {
        const beaten = beatHeartbeat(armHeartbeat(UNARMED_SENSOR_HEARTBEAT, at(0, 0)), at(0, 50));
        expect(checkHeartbeat(beaten, at(1, 30)).degraded).toBe(false);
    });
    it("keeps degraded through disarming, re-arming and later beats", () => {
        const degraded = checkHeartbeat(armHeartbeat(UNARMED_SENSOR_HEARTBEAT, at(0, 0)), at(5, 0));
        const disarmed = disarmHeartbeat(degraded);
        expect(disarmed).toEqual({ armed: false, lastBeatMs: null, degraded: true });
        const rearmed = beatHeartbeat(armHeartbeat(disarmed, at(6, 0)), at(6, 1));
        expect(checkHeartbeat(rearmed, at(6, 2))).toEqual({ armed: true, lastBeatMs: at(6, 1), degraded: true });
    });
    it("ignores beats and checks while unarmed", () => {
        expect(beatHeartbeat(UNARMED_SENSOR_HEARTBEAT, at(0, 0))).toBe(UNARMED_SENSOR_HEARTBEAT);
        expect(checkHeartbeat(UNARMED_SENSOR_HEARTBEAT, at(9, 0))).toBe(UNARMED_SENSOR_HEARTBEAT);
    });
});
