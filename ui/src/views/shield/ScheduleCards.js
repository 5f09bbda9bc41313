import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { buildSchedule } from "../../history/schedule";
import { blockPlacement, hourLabels, nowMarker } from "../../history/scheduleGrid";
import { describeSpan, isLive, todayEntry, weekForScreenReaders } from "../../history/scheduleText";
import { ENVIRONMENTS, environmentInfo } from "../../rules/environments";
import { isActive } from "../../session/sessionState";
import { Icon, isIconName } from "../icons";
import { useSnapshot } from "../useController";
import { useMarkerTime, useToday } from "./useToday";
const SHORT_DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"];
const ROW_DELAY_MS = 40;
const BLOCK_DELAY_MS = 60;
const ENTRY_DELAY_MS = 60;
function percent(share) {
    return `${share * 100}%`;
}
function delay(ms) {
    return { animationDelay: `${ms}ms` };
}
function WeekCard({ schedule, today }) {
    const markerTime = useMarkerTime(today);
    const marker = nowMarker(markerTime, today, schedule.axisStartHours);
    return (_jsxs("section", { className: "shield-card schedule-week", "aria-labelledby": "schedule-week-title", children: [_jsxs("header", { className: "schedule-card__head", children: [_jsx("h2", { id: "schedule-week-title", children: "This week" }), _jsx("ul", { className: "schedule-week__legend", "aria-label": "Focus modes", children: ENVIRONMENTS.map((environment) => (_jsxs("li", { "data-environment": environment.id, children: [_jsx("span", { className: "schedule-week__swatch", "aria-hidden": "true" }), environment.label] }, environment.id))) })] }), schedule.segments.length === 0 ? _jsx("p", { className: "schedule-card__empty", children: "No sessions yet this week." }) : null, _jsxs("div", { className: "schedule-week__grid", "aria-hidden": "true", children: [SHORT_DAYS.map((dayLabel, day) => {
                        const segments = schedule.segments.filter((segment) => segment.day === day);
                        const isToday = day === schedule.todayIndex;
                        return (_jsxs("div", { className: "schedule-week__row", "data-today": isToday || undefined, children: [_jsx("span", { className: "schedule-week__day", children: dayLabel }), _jsxs("div", { className: "schedule-week__track", children: [segments.map((segment, index) => {
                                            const placement = blockPlacement(segment, schedule.axisStartHours);
                                            const live = isLive(segment.span);
                                            return (_jsx("span", { className: "schedule-week__block", "data-environment": environmentInfo(segment.span.environment).id, "data-live": live || undefined, title: describeSpan(segment.span), style: {
                                                    left: percent(placement.left),
                                                    width: percent(placement.width),
                                                    ...delay(day * ROW_DELAY_MS + index * BLOCK_DELAY_MS),
                                                }, children: placement.showsLabel ? environmentInfo(segment.span.environment).label : null }, `${segment.span.key}-${day}`));
                                        }), isToday && marker !== null ? (_jsx("span", { className: "schedule-week__now", "data-testid": "now-marker", style: { left: percent(marker) } })) : null] })] }, dayLabel));
                    }), _jsx("div", { className: "schedule-week__hours", children: hourLabels(schedule.axisStartHours).map((label, index, labels) => (_jsx("span", { style: { left: percent(index / (labels.length - 1)) }, children: label }, label))) })] }), schedule.segments.length > 0 ? (_jsx("ul", { className: "shield-sr-only", children: weekForScreenReaders(schedule).map((line) => (_jsx("li", { children: line }, line))) })) : null] }));
}
function TodayCard({ schedule, today }) {
    const date = new Date(today).toLocaleDateString(undefined, { weekday: "long", day: "numeric", month: "long" });
    return (_jsxs("section", { className: "shield-card schedule-today", "aria-labelledby": "schedule-today-title", children: [_jsxs("header", { className: "schedule-card__head", children: [_jsx("h2", { id: "schedule-today-title", children: "Today" }), _jsx("span", { className: "schedule-today__date", children: date })] }), schedule.todaySpans.length === 0 ? (_jsx("p", { className: "schedule-card__empty", children: "No sessions yet today." })) : (_jsx("ul", { className: "schedule-today__list", children: schedule.todaySpans.map((span, index) => {
                    const entry = todayEntry(span);
                    const icon = environmentInfo(span.environment).icon;
                    return (_jsxs("li", { className: "schedule-today__entry", "data-environment": environmentInfo(span.environment).id, "data-live": entry.live || undefined, style: delay(index * ENTRY_DELAY_MS), children: [_jsx("span", { className: "schedule-today__icon", children: isIconName(icon) ? _jsx(Icon, { name: icon, size: 16 }) : null }), _jsxs("span", { className: "schedule-today__text", children: [_jsx("strong", { children: entry.title }), _jsx("span", { className: "schedule-today__detail", children: entry.detail })] }), _jsxs("span", { className: "schedule-today__times tabular", children: [entry.live ? _jsx("span", { className: "schedule-today__now", children: "Now" }) : null, entry.times] })] }, span.key));
                }) }))] }));
}
/** "This week" and "Today": when the user focused, with the running session up to its planned end. */
export function ScheduleCards() {
    const { history, state } = useSnapshot();
    const today = useToday();
    const running = isActive(state) && state.startedAt !== null
        ? {
            startMs: state.startedAt,
            plannedSec: state.plannedSec,
            environment: state.environment,
            intention: state.intention,
        }
        : null;
    const schedule = buildSchedule(history, running, today);
    return (_jsxs("div", { className: "schedule-cards", children: [_jsx(WeekCard, { schedule: schedule, today: today }), _jsx(TodayCard, { schedule: schedule, today: today })] }));
}
