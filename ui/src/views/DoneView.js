import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from "react";
import { useCountUp } from "./countUp";
import { shortDuration } from "./format";
import { Icon } from "./icons";
import { MOSAIC_TILES, mosaicOfHistory } from "../history/mosaic";
import { SessionReportDialog } from "./report/SessionReportDialog";
import { Ring } from "./Ring";
import { useSnapshot } from "./useController";
export function focusedSeconds(record) {
    return Math.max(0, record.totalSec - record.pausedSec);
}
/** Notes under the facts, in order; the last one is always there. */
export function doneNotes(record) {
    const notes = [];
    if (record.ffi === null) {
        notes.push("Too short to score. The session is saved with everything that was measured, and no FFI — a number here would be an invention.");
    }
    if (record.sensorDegraded) {
        notes.push("The paired sensor stopped reporting part way through, so phone pickups during that stretch were not counted. This session is marked partial.");
    }
    notes.push(`Recorded in ${record.enforcement} mode, which is what the granted permissions allow.`);
    return notes;
}
export function DoneView({ state, record, onAnotherRound, onDone }) {
    const { history } = useSnapshot();
    const [reportOpen, setReportOpen] = useState(false);
    const completed = record.status === "completed";
    const focused = focusedSeconds(record);
    const minutes = useCountUp(Math.round(focused / 60));
    const fraction = completed ? 1 : record.plannedSec > 0 ? focused / record.plannedSec : 0;
    const heading = completed ? "Session complete" : "Session ended";
    const placed = mosaicOfHistory(history).filled;
    return (_jsxs("div", { className: "done", children: [_jsx(Ring, { className: "ring--small", fraction: fraction, tone: completed ? "completed" : "muted", label: heading, children: completed ? (_jsx("svg", { className: "done__mark done__mark--check", viewBox: "0 0 48 48", "aria-hidden": "true", children: _jsx("path", { d: "M14 25l7 7 14-16", fill: "none", stroke: "currentColor", strokeWidth: "4", strokeLinecap: "round", strokeLinejoin: "round" }) })) : (_jsx("svg", { className: "done__mark", viewBox: "0 0 48 48", "aria-hidden": "true", children: _jsx("path", { d: "M16 24h16", stroke: "currentColor", strokeWidth: "4", strokeLinecap: "round" }) })) }), _jsx("h1", { className: "heading", children: heading }), _jsxs("p", { className: "done__line", children: [_jsx("span", { className: "tabular", children: minutes }), Math.round(focused / 60) === 1 ? " minute" : " minutes", " of focus", state.intention ? (_jsxs(_Fragment, { children: [" ", "on ", _jsx("strong", { children: state.intention })] })) : null, completed ? null : " · that still counts"] }), _jsxs("dl", { className: "facts", children: [_jsxs("div", { children: [_jsx("dt", { children: "FFI" }), " ", _jsx("dd", { children: record.ffi ?? "—" })] }), _jsxs("div", { children: [_jsx("dt", { children: "Length" }), " ", _jsx("dd", { children: shortDuration(record.totalSec) })] }), _jsxs("div", { children: [_jsx("dt", { children: "Paused" }), " ", _jsx("dd", { children: shortDuration(record.pausedSec) })] }), _jsxs("div", { children: [_jsx("dt", { children: "Interruptions" }), " ", _jsx("dd", { children: record.lifts.length })] })] }), _jsx("div", { className: "notes", children: doneNotes(record).map((note) => (_jsx("p", { children: note }, note))) }), completed && placed > 0 ? (_jsxs("div", { className: "reward", children: [_jsx("span", { className: "reward__tile", "aria-hidden": "true", style: { "--tile": placed - 1 } }), _jsxs("p", { children: [_jsx("strong", { children: "A new tile joined your mosaic" }), _jsx("br", {}), placed, " of ", MOSAIC_TILES, " \u00B7 nothing is ever taken away"] })] })) : null, _jsxs("div", { className: "actions", children: [_jsxs("button", { type: "button", className: "quiet", onClick: () => setReportOpen(true), children: [_jsx(Icon, { name: "book", size: 16 }), " Full report"] }), _jsx("button", { type: "button", className: "secondary", onClick: onDone, children: "Done" }), _jsx("button", { type: "button", className: "primary", onClick: onAnotherRound, children: "Another round" })] }), reportOpen ? _jsx(SessionReportDialog, { record: record, onClose: () => setReportOpen(false) }) : null] }));
}
