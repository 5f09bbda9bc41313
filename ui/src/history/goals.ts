import type { SessionRecord } from "../session/sessionRecord";
import { fixedDecimals } from "./formats";
import { recordsOfWeek, type WeekSummary } from "./weekSummary";

export type GoalId = "finished-sessions" | "focused-hours" | "days-of-focus";

export interface Goal {
  id: GoalId;
  title: string;
  hint: string;
  progress: number;
  target: number;
  reached: boolean;
  /** Share of the bar to fill, 0 … 1. */
  fraction: number;
  /** "3.3 h of 5 h" — the progress capped at the target. */
  progressText: string;
  /** "Reached", or what is still missing: "1.8 h to go". */
  statusText: string;
}

const GOAL_TARGET = { sessions: 5, hours: 5, days: 4 } as const;

/** Hours written whole when they round to a whole number at one decimal, else with one decimal. */
export function goalHoursText(hours: number): string {
  const oneDecimal = fixedDecimals(hours, 1);
  return oneDecimal.endsWith(".0") ? oneDecimal.slice(0, -2) : oneDecimal;
}

function goal(id: GoalId, title: string, hint: string, progress: number, target: number, show: (value: number) => string): Goal {
  const reached = progress >= target;
  return {
    id,
    title,
    hint,
    progress,
    target,
    reached,
    fraction: Math.min(1, Math.max(0, progress / target)),
    progressText: `${show(Math.min(progress, target))} of ${show(target)}`,
    statusText: reached ? "Reached" : `${show(target - progress)} to go`,
  };
}

/** The three goals of a week, from its summary and the history it was built from. */
export function weeklyGoals(records: readonly SessionRecord[], summary: WeekSummary): Goal[] {
  const finished = recordsOfWeek(records, summary.bounds).filter((record) => record.status === "completed").length;
  const hours = summary.days.reduce((sum, day) => sum + day.deepWorkSec, 0) / 3600;
  const activeDays = summary.days.filter((day) => day.sessions > 0).length;
  return [
    goal(
      "finished-sessions",
      "Five finished sessions",
      "Sessions that ran to their planned end",
      finished,
      GOAL_TARGET.sessions,
      String,
    ),
    goal(
      "focused-hours",
      "Five focused hours",
      "Deep work this week, as the report counts it",
      hours,
      GOAL_TARGET.hours,
      (value) => `${goalHoursText(value)} h`,
    ),
    goal("days-of-focus", "Four days of focus", "Days with at least one session", activeDays, GOAL_TARGET.days, String),
  ];
}
