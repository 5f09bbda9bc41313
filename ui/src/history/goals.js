import { fixedDecimals } from "./formats";
import { recordsOfWeek } from "./weekSummary";
const GOAL_TARGET = { sessions: 5, hours: 5, days: 4 };
/** Hours written whole when they round to a whole number at one decimal, else with one decimal. */
export function goalHoursText(hours) {
    const oneDecimal = fixedDecimals(hours, 1);
    return oneDecimal.endsWith(".0") ? oneDecimal.slice(0, -2) : oneDecimal;
}
function goal(id, title, hint, progress, target, show) {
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
export function weeklyGoals(records, summary) {
    const finished = recordsOfWeek(records, summary.bounds).filter((record) => record.status === "completed").length;
    const hours = summary.days.reduce((sum, day) => sum + day.deepWorkSec, 0) / 3600;
    const activeDays = summary.days.filter((day) => day.sessions > 0).length;
    return [
        goal("finished-sessions", "Five finished sessions", "Sessions that ran to their planned end", finished, GOAL_TARGET.sessions, String),
        goal("focused-hours", "Five focused hours", "Deep work this week, as the report counts it", hours, GOAL_TARGET.hours, (value) => `${goalHoursText(value)} h`),
        goal("days-of-focus", "Four days of focus", "Days with at least one session", activeDays, GOAL_TARGET.days, String),
    ];
}
