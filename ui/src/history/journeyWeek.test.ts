// @vitest-environment node
import { isCurrentWeek, journeyWeek } from "./journeyWeek";
import { sessionRecord, useTimeZone } from "./testSupport";
import { weekAfter, weekBefore, weekOf } from "./week";

useTimeZone("Europe/Berlin");

// Wednesday 5 March 2025 in Berlin.
const NOW = Date.parse("2025-03-05T12:00:00.000Z");
const CURRENT = weekOf(NOW);

const completedOn = (startedAtUtc: string, index: number) => sessionRecord({ id: String(index).padStart(32, "0"), startedAtUtc });

describe("the Journey page's week", () => {
  it.each([
    ["the current week", CURRENT, true],
    ["a later week", weekAfter(CURRENT), true],
    ["the week before", weekBefore(CURRENT), false],
  ])("%s counts as current: %s", (_, bounds, current) => {
    expect(isCurrentWeek(bounds, CURRENT)).toBe(current);
  });

  it("adds the week's blocked attempts and median recoveries, with trends against the week before", () => {
    const thisWeek = sessionRecord({ id: "1".repeat(32), startedAtUtc: "2025-03-04T08:00:00.000Z" });
    const lastWeek = sessionRecord({ id: "2".repeat(32), startedAtUtc: "2025-02-25T08:00:00.000Z" });
    const hit = (sessionId: string, recoveryMs: number) => ({
      sessionId,
      atMs: 0,
      pattern: "youtube",
      app: "Chromium",
      title: null,
      ending: "back" as const,
      recoveryMs,
    });
    const findings = {
      hits: [hit(thisWeek.id, 4000), hit(thisWeek.id, 6000), hit(thisWeek.id, 9000), hit(lastWeek.id, 12_000)],
      recoveries: [
        { sessionId: thisWeek.id, atMs: 0, kind: "idle" as const, recoveryMs: 80_000 },
        { sessionId: lastWeek.id, atMs: 0, kind: "pause" as const, recoveryMs: 1000 },
      ],
    };
    const week = journeyWeek([thisWeek, lastWeek], CURRENT, CURRENT, NOW, [thisWeek, lastWeek], findings);
    expect(week.figures.slice(2, 5)).toEqual([
      { label: "Interruptions logged", value: "0", unit: "median recovery 1:20" },
      { label: "Blocked attempts", value: "3", unit: "2 more than the week before" },
      { label: "Median recovery", value: "0:06", unit: "after a block · ▼ 0:06 faster than the week before" },
    ]);
    expect(week.blockedAttempts).toBe(3);
    const before = journeyWeek([thisWeek, lastWeek], weekBefore(CURRENT), CURRENT, NOW, [thisWeek, lastWeek], findings);
    expect(before.figures.slice(2, 5).map((figure) => [figure.value, figure.unit])).toEqual([
      ["0", "median recovery 0:01"],
      ["1", null],
      ["0:12", "after a block"],
    ]);
  });

  it("lists the week's sessions newest first with their environment when they have no intention", () => {
    const sessions = [
      sessionRecord({ id: "1".repeat(32), intention: "Draft", startedAtUtc: "2025-03-03T08:00:00.000Z" }),
      sessionRecord({ id: "2".repeat(32), environment: "rapid", startedAtUtc: "2025-03-05T08:00:00.000Z" }),
      sessionRecord({ id: "3".repeat(32), environment: "creative", startedAtUtc: "2025-03-04T08:00:00.000Z" }),
      sessionRecord({ id: "4".repeat(32), startedAtUtc: "2025-02-25T08:00:00.000Z" }),
    ];
    const week = journeyWeek(sessions, CURRENT, CURRENT, NOW, sessions);
    expect(week.rows.map((row) => [row.title, row.icon])).toEqual([
      ["Rapid", "wind"],
      ["Creative", "sparkle"],
      ["Draft", "bolt"],
    ]);
    expect(week.rows[0].detail).toBe("Today 09:00 · 25m · 0 interruptions");
    expect(week.todayIndex).toBe(2);
    expect(week.emptyText).toBeNull();
    expect(week.environments.map((chip) => chip.text)).toEqual(["Deep · 1 · 25m", "Rapid · 1 · 25m", "Creative · 1 · 25m"]);
    expect(week.comparison).toBe("▲ 50m more than the week before");
    expect(week.goals?.map((goal) => goal.progressText)).toEqual(["3 of 5", "1.3 h of 5 h", "3 of 4"]);
  });

  it("names another week by its label and marks no day as today", () => {
    const sessions = [completedOn("2025-02-25T08:00:00.000Z", 1)];
    const week = journeyWeek(sessions, weekBefore(CURRENT), CURRENT, NOW, sessions);
    expect(week.isCurrentWeek).toBe(false);
    expect(week.headlineTitle).toBe("Focused · 24 February – 2 March 2025");
    expect(week.sessionsTitle).toBe("Sessions · 24 February – 2 March 2025");
    expect(week.todayIndex).toBeNull();
    expect(week.goals).toBeNull();
  });

  it("keeps the goals off until the first session and says when a week is empty", () => {
    expect(journeyWeek([], CURRENT, CURRENT, NOW, [])).toMatchObject({ goals: null, emptyText: "No sessions this week." });
    const sessions = [completedOn("2025-02-25T08:00:00.000Z", 1)];
    const withHistory = journeyWeek(sessions, CURRENT, CURRENT, NOW, sessions);
    expect(withHistory.goals).toHaveLength(3);
    expect(withHistory.emptyText).toBe("No sessions this week.");
  });

  it.each([
    [35, "Your mosaic", "35 / 35"],
    [36, "Your mosaic · 2", "1 / 35"],
  ])("with %s finished sessions the mosaic reads %s, %s", (count, title, chip) => {
    const history = Array.from({ length: count }, (_, index) => completedOn("2025-01-07T08:00:00.000Z", index));
    const week = journeyWeek([], CURRENT, CURRENT, NOW, history);
    expect([week.mosaicTitle, week.mosaicCount]).toEqual([title, chip]);
  });
});
