import { bench, describe } from "vitest";
import { timestampText } from "../session/timestamps";
import { buildSchedule } from "./schedule";
import { weekOf } from "./week";
import { summariseWeek } from "./weekSummary";
const NOW = Date.parse("2025-03-05T12:00:00.000Z");
const ENVIRONMENTS = ["deep", "creative", "learning", "rapid"];
/** `count` stored sessions, two hours apart, ending now. */
function history(count) {
    return Array.from({ length: count }, (_, index) => {
        const start = NOW - index * 2 * 3_600_000;
        return {
            id: `session-${index}`,
            accountId: null,
            origin: "desktop",
            ownerDeviceId: "desktop-bench",
            startedAtUtc: timestampText(start),
            endedAtUtc: timestampText(start + 1_500_000),
            plannedSec: 1500,
            totalSec: 1500,
            pausedSec: index % 3 === 0 ? 120 : 0,
            lifts: index % 4 === 0 ? [{ atUtc: timestampText(start + 60_000), durationSec: 20, source: "screen_on" }] : [],
            momentum: [],
            environment: ENVIRONMENTS[index % 4],
            intention: null,
            note: null,
            ffi: 80 + (index % 20),
            status: index % 5 === 0 ? "ended_early" : "completed",
            enforcement: "observed",
            sensorDegraded: false,
            schemaVersion: 3,
            createdAtUtc: timestampText(start + 1_500_000),
        };
    });
}
const thousand = history(1_000);
const tenThousand = history(10_000);
const week = weekOf(NOW);
// Goal: under 20 ms each with 10 000 sessions; the 1 000-session runs are the reference.
describe("week views", () => {
    bench("summariseWeek, 1 000 sessions", () => {
        summariseWeek(thousand, week);
    });
    bench("summariseWeek, 10 000 sessions", () => {
        summariseWeek(tenThousand, week);
    });
    bench("buildSchedule, 1 000 sessions", () => {
        buildSchedule(thousand, null, NOW);
    });
    bench("buildSchedule, 10 000 sessions", () => {
        buildSchedule(tenThousand, null, NOW);
    });
});
