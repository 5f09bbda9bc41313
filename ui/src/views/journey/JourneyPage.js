import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { memo, useEffect, useMemo, useRef, useState } from "react";
import { isCurrentWeek, journeyWeek } from "../../history/journeyWeek";
import { weekAfter, weekBefore, weekLabel, weekOf } from "../../history/week";
import { exportWeeklyReport } from "../../report/exportReport";
import { Icon, isIconName } from "../icons";
import { SessionReportDialog } from "../report/SessionReportDialog";
import { showToast } from "../toasts";
import { useSnapshot } from "../useController";
import { DayBarsChart } from "./DayBarsChart";
import { MosaicTiles } from "./MosaicTiles";
import { useWeekSessions } from "./useWeekSessions";
import "./journey.css";
const GOAL_ICONS = {
    "finished-sessions": "check",
    "focused-hours": "clock",
    "days-of-focus": "sun",
};
function iconOf(name) {
    return isIconName(name) ? name : "focus";
}
function messageOf(error) {
    return error instanceof Error ? error.message : String(error);
}
function GoalCard({ goal }) {
    return (_jsxs("li", { className: "journey-goal", "data-reached": goal.reached || undefined, children: [_jsx("span", { className: "journey-goal__icon", children: _jsx(Icon, { name: GOAL_ICONS[goal.id], size: 18 }) }), _jsxs("div", { className: "journey-goal__text", children: [_jsx("strong", { children: goal.title }), _jsx("span", { className: "journey-goal__hint", children: goal.hint })] }), _jsxs("div", { className: "journey-goal__track", children: [_jsx("div", { className: "journey-goal__bar", role: "progressbar", "aria-label": goal.title, "aria-valuemin": 0, "aria-valuemax": goal.target, "aria-valuenow": Math.min(goal.progress, goal.target), "aria-valuetext": goal.progressText, children: _jsx("span", { className: "journey-goal__fill", style: { width: `${goal.fraction * 100}%` } }) }), goal.reached ? _jsx(Icon, { name: "check", size: 16, className: "journey-goal__check" }) : null] }), _jsxs("div", { className: "journey-goal__under", children: [_jsx("span", { children: goal.progressText }), _jsx("span", { children: goal.statusText })] })] }));
}
function SessionList({ week, onOpen }) {
    return (_jsxs("section", { className: "journey-card journey-sessions", "aria-labelledby": "journey-sessions-title", children: [_jsx("h2", { id: "journey-sessions-title", className: "journey-card__title", children: week.sessionsTitle }), _jsx("p", { className: "journey-card__caption", children: "Open one to see every interruption: what it was, when, and how long it took you away." }), _jsx("ul", { className: "journey-sessions__list", children: week.rows.map((row) => (_jsx("li", { children: _jsxs("button", { type: "button", className: "journey-session", onClick: () => onOpen(row.record), children: [_jsx("span", { className: "journey-session__icon", children: _jsx(Icon, { name: iconOf(row.icon), size: 18 }) }), _jsxs("span", { className: "journey-session__text", children: [_jsx("strong", { children: row.title }), _jsx("span", { className: "journey-session__detail", children: row.detail })] }), _jsx(Icon, { name: "chevron", size: 16, className: "journey-session__chevron" })] }) }, row.record.id))) })] }));
}
/** One week's content; kept as it is while the next week loads. */
const WeekView = memo(function WeekView({ week, onOpen }) {
    return (_jsxs(_Fragment, { children: [week.emptyText ? (_jsxs("section", { className: "journey-empty", children: [_jsx("p", { className: "journey-empty__title", children: week.emptyText }), _jsx("p", { className: "journey-empty__text", children: "Nothing is estimated for a week that did not happen \u2014 the report stays empty rather than filling itself with zeros." })] })) : null, _jsxs("div", { className: "journey__grid", children: [_jsxs("section", { className: "journey-card journey-mosaic", "aria-labelledby": "journey-mosaic-title", children: [_jsxs("div", { className: "journey-card__top", children: [_jsx("h2", { id: "journey-mosaic-title", className: "journey-card__title", children: week.mosaicTitle }), _jsx("span", { className: "journey-chip tabular", children: week.mosaicCount })] }), _jsx("p", { className: "journey-card__caption", children: "Every finished session places a tile. Nothing is ever taken away." }), _jsx(MosaicTiles, { filled: week.mosaicFilled })] }), _jsxs("section", { className: "journey-card journey-headline", "aria-labelledby": "journey-headline-title", children: [_jsx("h2", { id: "journey-headline-title", className: "journey-card__title", children: week.headlineTitle }), _jsxs("p", { className: "journey-headline__hours", children: [_jsx("span", { className: "journey-headline__number tabular", children: week.hoursText }), " hours"] }), week.comparison ? _jsx("p", { className: "journey-headline__comparison", children: week.comparison }) : null, _jsx(DayBarsChart, { days: week.days, todayIndex: week.todayIndex }, week.summary.bounds.fromMs), _jsx("p", { className: "journey-headline__insight", children: week.insight })] })] }), week.goals ? (_jsx("section", { className: "journey-goals", "aria-label": "Goals for this week", children: _jsx("ul", { className: "journey-goals__list", children: week.goals.map((goal) => (_jsx(GoalCard, { goal: goal }, goal.id))) }) })) : null, week.summary.sessions > 0 ? (_jsxs("section", { className: "journey-card journey-numbers", "aria-labelledby": "journey-numbers-title", children: [_jsx("h2", { id: "journey-numbers-title", className: "journey-card__title", children: "The week in numbers" }), _jsx("dl", { className: "journey-numbers__figures", children: week.figures.map((figure) => (_jsxs("div", { className: "journey-numbers__figure", children: [_jsx("dt", { children: figure.label }), _jsxs("dd", { children: [_jsx("span", { className: "tabular", children: figure.value }), figure.unit ? _jsxs("span", { className: "journey-numbers__unit", children: [" ", figure.unit] }) : null] })] }, figure.label))) }), _jsx("ul", { className: "journey-numbers__environments", children: week.environments.map((chip) => (_jsxs("li", { className: "journey-chip", children: [_jsx(Icon, { name: iconOf(chip.icon), size: 14 }), " ", chip.text] }, chip.environment))) }), week.summary.sensorDegraded ? (_jsx("p", { className: "journey-card__caption", children: "At least one session ran with a degraded sensor, so its measurements are marked partial rather than presented as complete." })) : null] })) : null, week.summary.sessions > 0 ? _jsx(SessionList, { week: week, onOpen: onOpen }) : null] }));
});
/** The history one calendar week at a time, opened on the week of the moment it was opened. */
export function JourneyPage() {
    const { history } = useSnapshot();
    const [openedAtMs] = useState(() => Date.now());
    const currentWeek = useMemo(() => weekOf(openedAtMs), [openedAtMs]);
    const [bounds, setBounds] = useState(currentWeek);
    const [saving, setSaving] = useState({ state: "idle" });
    const [report, setReport] = useState(null);
    const mounted = useRef(true);
    useEffect(() => {
        mounted.current = true;
        return () => {
            mounted.current = false;
        };
    }, []);
    const load = useWeekSessions(bounds);
    const { shown } = load;
    const week = useMemo(() => (shown ? journeyWeek(shown.sessions, shown.bounds, currentWeek, openedAtMs, history) : null), [shown, currentWeek, openedAtMs, history]);
    const weekReady = !load.loading && load.failure === null && shown?.bounds === bounds;
    const busy = saving.state === "saving";
    const askedForCurrentWeek = isCurrentWeek(bounds, currentWeek);
    const loadingText = `Loading ${askedForCurrentWeek ? "this week" : weekLabel(bounds)}…`;
    const exportPdf = async () => {
        if (!weekReady || !shown)
            return;
        setSaving({ state: "saving" });
        try {
            const result = await exportWeeklyReport(shown.sessions, openedAtMs, bounds);
            if (mounted.current)
                setSaving(result.path === null ? { state: "idle" } : { state: "saved", path: result.path });
        }
        catch (error) {
            if (!mounted.current)
                return;
            setSaving({ state: "idle" });
            showToast(`The report was not saved: ${messageOf(error)}`, "alert");
        }
    };
    return (_jsxs("div", { className: "journey", children: [_jsxs("header", { className: "journey__header", children: [_jsxs("div", { className: "journey__heading", children: [_jsx("h1", { className: "title", children: "Journey" }), _jsx("p", { className: "journey__tagline", children: "What your focus is building \u2014 quietly, one session at a time." })] }), _jsxs("div", { className: "journey__actions", children: [_jsxs("button", { type: "button", className: "secondary", onClick: () => setBounds(weekBefore(bounds)), children: [_jsx(Icon, { name: "left", size: 16 }), " Earlier"] }), _jsxs("button", { type: "button", className: "secondary", disabled: askedForCurrentWeek, onClick: () => setBounds(weekAfter(bounds)), children: ["Later ", _jsx(Icon, { name: "chevron", size: 16 })] }), _jsxs("button", { type: "button", className: "primary", disabled: busy || !weekReady || !week || week.summary.sessions === 0, onClick: exportPdf, children: [_jsx(Icon, { name: "download", size: 16 }), " ", busy ? "Saving…" : "Export PDF"] })] })] }), saving.state === "saved" ? (_jsxs("p", { className: "journey__saved", role: "status", children: ["Saved to ", saving.path] })) : null, load.failure !== null ? (_jsxs("section", { className: "journey-empty journey-failure", role: "alert", children: [_jsxs("p", { className: "journey-empty__title", children: [askedForCurrentWeek ? "This week" : weekLabel(bounds), " could not be loaded."] }), _jsx("p", { className: "journey-empty__text", children: load.failure }), _jsx("button", { type: "button", className: "secondary", onClick: load.retry, children: "Try again" })] })) : week ? (
            // The week shown stays in place while the next one loads, dimmed once the wait is noticeable.
            _jsxs("div", { className: "journey__week", "aria-busy": load.loading || undefined, children: [load.loading ? _jsx("p", { className: "journey__loading journey__loading--over", role: "status", children: loadingText }) : null, _jsx(WeekView, { week: week, onOpen: setReport })] })) : load.loading ? (_jsx("p", { className: "journey__loading", role: "status", children: loadingText })) : null, report ? _jsx(SessionReportDialog, { record: report, onClose: () => setReport(null) }) : null] }));
}
