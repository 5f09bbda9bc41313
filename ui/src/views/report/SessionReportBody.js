import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useMemo } from "react";
import { DEGRADED_SENSOR_NOTE, NO_INTERRUPTIONS_TEXT, reportFacts, reportHeadline } from "../../history/sessionReport";
import { buildTimeline, causeIcon } from "../../history/timeline";
import { Icon } from "../icons";
import "./report.css";
function InterruptionRow({ entry }) {
    return (_jsxs("li", { className: "session-report__entry", "data-graced": entry.graced || undefined, "data-icon": causeIcon(entry.cause), children: [_jsx(Icon, { name: causeIcon(entry.cause), className: "session-report__icon", size: 16 }), _jsxs("div", { className: "session-report__what", children: [_jsx("strong", { children: entry.cause }), _jsxs("span", { className: "session-report__when", children: ["At ", entry.at, entry.away ? ` · ${entry.away}` : "", entry.graced ? " · forgiven, not counted in the score" : ""] })] }), entry.offset ? _jsxs("span", { className: "session-report__offset", children: ["+", entry.offset] }) : null] }));
}
/** What the session report dialog shows for one stored session. */
export function SessionReportBody({ record, nowMs, titleId, onClose }) {
    const timeline = useMemo(() => buildTimeline(record), [record]);
    const headline = reportHeadline(record, nowMs);
    return (_jsxs("div", { className: "session-report", children: [_jsx("h2", { id: titleId, className: "session-report__title", children: "Session report" }), _jsxs("p", { className: "session-report__headline", children: [headline.day, headline.intention ? (_jsxs(_Fragment, { children: [" · ", _jsx("strong", { children: headline.intention })] })) : null, ` · ${headline.outcome}`] }), _jsx("dl", { className: "session-report__facts", children: reportFacts(record, timeline).map((fact) => (_jsxs("div", { className: "session-report__fact", children: [_jsx("dt", { children: fact.caption }), _jsx("dd", { children: fact.value })] }, fact.caption))) }), _jsx("h3", { className: "session-report__label", children: "Interruptions" }), timeline.entries.length === 0 ? (_jsx("p", { className: "session-report__empty", children: NO_INTERRUPTIONS_TEXT })) : (_jsx("ol", { className: "session-report__entries", children: timeline.entries.map((entry, index) => (_jsx(InterruptionRow, { entry: entry }, `${entry.atMs}-${index}`))) })), record.sensorDegraded ? _jsx("p", { className: "session-report__note", children: DEGRADED_SENSOR_NOTE }) : null, _jsx("div", { className: "session-report__actions", children: _jsx("button", { type: "button", className: "secondary", onClick: onClose, children: "Close" }) })] }));
}
