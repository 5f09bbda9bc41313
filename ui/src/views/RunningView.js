import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useState } from "react";
import { environmentInfo } from "../rules/environments";
import { elapsedSeconds, remainingSeconds } from "../session/sessionClock";
import { FirmEndDialog, GentleEndDialog } from "./EndDialogs";
import { clockDuration, counted, shortDuration, timeOfDay } from "./format";
import { Icon } from "./icons";
import { levelInfo } from "./levels";
import { Ring } from "./Ring";
import { arcStepIsVisible } from "./ringMath";
import { RollingDigits } from "./RollingDigits";
import { sensingLineOf } from "./sensingLine";
import { useClockState, useEngine, useSnapshot } from "./useController";
import "./RunningView.css";
function endsAtMs(state) {
    return state.nowMs + (remainingSeconds(state) ?? 0) * 1000;
}
function TimerRing({ paused }) {
    const state = useClockState();
    const remaining = remainingSeconds(state) ?? 0;
    const fraction = state.plannedSec > 0 ? remaining / state.plannedSec : 0;
    const caption = !paused ? "Remaining" : state.pauseReason === "idle" ? "Paused — no input" : "Paused";
    return (_jsxs("div", { className: "running__ring", "data-breathing": !paused || undefined, children: [_jsx("span", { className: "glow", "aria-hidden": "true" }), _jsxs(Ring, { fraction: fraction, smooth: !paused && elapsedSeconds(state) >= 1 && arcStepIsVisible(state.plannedSec), label: `${clockDuration(remaining)} remaining`, children: [_jsx("span", { className: "ring__caption", children: caption }), _jsx("span", { className: "ring__big ring__big--time", children: _jsx(RollingDigits, { text: clockDuration(remaining) }) }), _jsxs("span", { className: "ring__sub", children: ["until ", _jsx("strong", { children: timeOfDay(endsAtMs(state)) })] })] })] }));
}
function EndTime() {
    return _jsx("strong", { children: timeOfDay(endsAtMs(useClockState())) });
}
function SensingLineText({ line }) {
    switch (line.kind) {
        case "conflict":
        case "degraded":
            return (_jsx("span", { className: "banner", role: "alert", children: line.text }));
        case "watched":
            return _jsx("span", { children: line.text });
        case "sensing":
            return _jsxs("span", { children: ["Sensing for a session on another device \u2014 ", shortDuration(line.elapsedSec), " in."] });
    }
}
function RunLine() {
    const state = useClockState();
    const { sentinel } = useSnapshot();
    const line = sensingLineOf({ sentinel, localSessionId: state.id, localSensorDegraded: state.sensorDegraded });
    return (_jsxs("p", { className: "run-line", children: [shortDuration(elapsedSeconds(state)), " in", line ? (_jsxs(_Fragment, { children: [" · ", _jsx(SensingLineText, { line: line })] })) : null] }));
}
function overriddenApp(state) {
    const override = [...state.lifts].reverse().find((lift) => lift.source === "override");
    return override?.detail ?? null;
}
export function RunningView({ state, level }) {
    const engine = useEngine();
    const [endDialog, setEndDialog] = useState(null);
    const paused = state.lifecycle === "paused";
    const info = levelInfo(level);
    const heading = state.intention ?? `${environmentInfo(state.environment).label} focus`;
    const lifts = state.lifts.length;
    const allowed = overriddenApp(state);
    const openEnd = (kind) => setEndDialog({ kind, minutes: Math.round(elapsedSeconds(engine.clock.get()) / 60) });
    return (_jsxs("div", { className: "running", children: [_jsxs("div", { className: "running__top", children: [_jsxs("span", { className: "badge", "data-level": level === "locked" ? "locked" : undefined, children: [_jsx(Icon, { name: info.icon, size: 14, className: level === "locked" ? "shackle" : undefined }), info.label, level === "locked" ? " · can’t be ended" : " · blocking on"] }), _jsx("h1", { className: "heading", children: heading })] }), _jsx(TimerRing, { paused: paused }), _jsxs("div", { className: "running__below", children: [state.idleQuestion ? (_jsxs("div", { className: "idle-question", role: "alert", children: [_jsxs("p", { children: ["No input for ", shortDuration((state.idleQuestion.toMs - state.idleQuestion.fromMs) / 1000), ". Were you still working?"] }), _jsxs("div", { className: "actions", children: [_jsx("button", { type: "button", className: "primary", onClick: () => engine.answerIdle(true), children: "Yes, count it" }), _jsx("button", { type: "button", className: "secondary", onClick: () => engine.answerIdle(false), children: "No, I stepped away" })] })] })) : (_jsxs("p", { className: "stats", children: [_jsxs("span", { children: [_jsx(Icon, { name: "clock", size: 14 }), " Ends ", _jsx(EndTime, {})] }), _jsxs("span", { children: [_jsx(Icon, { name: "shield", size: 14 }), " ", lifts === 0 ? "No interruptions logged" : `${counted(lifts, "interruption")} logged`] }), allowed ? (_jsxs("span", { children: [_jsx(Icon, { name: "eye", size: 14 }), " ", _jsx("strong", { children: allowed }), " allowed through"] })) : null] })), _jsxs("div", { className: "actions", children: [level === "locked" && !paused ? null : paused ? (_jsxs("button", { type: "button", className: "secondary", onClick: () => engine.resume(), children: [_jsx(Icon, { name: "play", size: 16 }), " Resume"] })) : (_jsxs("button", { type: "button", className: "secondary", onClick: () => engine.pause(), children: [_jsx(Icon, { name: "pause", size: 16 }), " Pause"] })), level === "locked" ? (_jsxs("p", { className: "locked-note", "data-level": "locked", children: [_jsx(Icon, { name: "lock", size: 14 }), " Locked until ", _jsx(EndTime, {}), ". That\u2019s the point \u2014 you decided this already."] })) : null, level === "firm" ? (_jsx("button", { type: "button", className: "quiet", onClick: () => openEnd("firm"), children: "End early\u2026" })) : null, level === "gentle" ? (_jsx("button", { type: "button", className: "secondary", onClick: () => openEnd("gentle"), children: "End session" })) : null] }), _jsx(RunLine, {})] }), endDialog?.kind === "gentle" && level === "gentle" && !paused ? (_jsx(GentleEndDialog, { focusedMinutes: endDialog.minutes, onEnd: () => engine.end(), onDismiss: () => setEndDialog(null) })) : null, endDialog?.kind === "firm" && level === "firm" && !paused ? (_jsx(FirmEndDialog, { onEnd: () => engine.end(), onDismiss: () => setEndDialog(null) })) : null] }));
}
