import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useEffect, useState } from "react";
import { emitInterstitialAnswer, onInterstitial } from "../bridge";
import { applyMotion, applyScheme, onSystemSchemeChange, systemScheme } from "./appearance";
import { appInitial, BREATH_MS, blockScreenMode, breathOffsetMs, breathWord, countdown, showsCountdown, } from "./blockScreenModel";
import { clockDuration, timeOfDay } from "./format";
import { Icon } from "./icons";
const COUNTDOWN_RADIUS = 74;
const COUNTDOWN_CIRCUMFERENCE = 2 * Math.PI * COUNTDOWN_RADIUS;
function Breath({ shownAtMs }) {
    const [startedAt] = useState(() => Date.now() - breathOffsetMs(shownAtMs, Date.now()));
    const [progress, setProgress] = useState(() => (Date.now() - startedAt) / BREATH_MS);
    const [offset] = useState(() => `-${((Date.now() - startedAt) / 1000).toFixed(2)}s`);
    useEffect(() => {
        const timer = setInterval(() => {
            const next = Math.min(1, (Date.now() - startedAt) / BREATH_MS);
            setProgress(next);
            if (next >= 1)
                clearInterval(timer);
        }, 100);
        return () => clearInterval(timer);
    }, [startedAt]);
    const word = breathWord(progress);
    return (_jsxs("div", { className: "breath", style: { "--breath-offset": offset }, children: [_jsx("span", { className: "breath__orb", "aria-hidden": "true" }), _jsx("p", { className: "breath__word", "aria-live": "polite", "data-hidden": word === null || undefined, children: word ?? "" }), _jsx("span", { className: "breath__bar", "aria-hidden": "true", children: _jsx("span", { className: "breath__fill" }) })] }));
}
function Countdown({ endsAtMs, plannedSec }) {
    const [now, setNow] = useState(() => Date.now());
    useEffect(() => {
        const timer = setInterval(() => setNow(Date.now()), 1000);
        return () => clearInterval(timer);
    }, []);
    const { remainingSec, fraction } = countdown(endsAtMs, plannedSec, now);
    const text = `${clockDuration(remainingSec)} left in this session`;
    return (_jsxs("div", { className: "countdown", role: "timer", "aria-label": text, children: [_jsxs("svg", { width: "168", height: "168", viewBox: "0 0 168 168", "aria-hidden": "true", children: [_jsx("circle", { cx: "84", cy: "84", r: COUNTDOWN_RADIUS, fill: "none", strokeWidth: "6", className: "countdown__track" }), _jsx("circle", { cx: "84", cy: "84", r: COUNTDOWN_RADIUS, fill: "none", strokeWidth: "6", strokeLinecap: "round", className: "countdown__arc", strokeDasharray: COUNTDOWN_CIRCUMFERENCE, strokeDashoffset: COUNTDOWN_CIRCUMFERENCE * (1 - fraction), transform: "rotate(-90 84 84)" })] }), _jsxs("span", { className: "countdown__inside", children: [_jsx("strong", { className: "tabular", children: clockDuration(remainingSec) }), _jsx("span", { children: "left in this session" })] })] }));
}
const HEADINGS = {
    locked: "This can wait.",
    gentle: "Take one breath.",
    plain: "Not right now.",
};
function Lead({ payload, mode }) {
    const closing = {
        locked: "This stays closed until the session ends.",
        gentle: `${payload.title || payload.app} is on your block list for this session.`,
        plain: "It will be here when your session ends.",
    }[mode];
    return (_jsxs("p", { className: "block__lead block__item", children: [mode === "gentle" ? "You’re focusing on " : "You chose to focus on ", _jsx("strong", { children: payload.intention || "this session" }), ". ", closing, payload.pattern ? (_jsxs(_Fragment, { children: [" ", "Matched ", _jsxs("strong", { children: ["\u201C", payload.pattern, "\u201D"] }), "."] })) : null] }));
}
function Note({ payload, mode }) {
    if (mode === "locked") {
        return (_jsxs("p", { className: "block__note block__item", children: [_jsx(Icon, { name: "lock", size: 14 }), " Locked until ", payload.endsAtMs ? timeOfDay(payload.endsAtMs) : "the session ends", " \u2014 even Calmora can\u2019t open it early"] }));
    }
    if (mode === "gentle") {
        return (_jsxs("p", { className: "block__note block__item", children: [_jsx(Icon, { name: "leaf", size: 14 }), " It stays blocked for this session. You can end the session in Calmora anytime"] }));
    }
    return (_jsxs("p", { className: "block__note block__item", children: [_jsx(Icon, { name: "shield", size: 14 }), " To stop early, open Calmora and end the session"] }));
}
/** The block screen for one payload; re-created (entrance and breath) only for a new `shownAtMs`. */
export function BlockScreenView({ payload, onBack }) {
    const mode = blockScreenMode(payload);
    return (_jsxs("main", { className: "block", "data-level": mode === "locked" ? "locked" : undefined, "data-mode": mode, children: [_jsx("div", { className: "block__backdrop", "aria-hidden": "true" }), _jsxs("div", { className: "block__column", children: [_jsxs("p", { className: "block__pill block__item", children: [_jsx("span", { className: "block__initial", "aria-hidden": "true", children: appInitial(payload.app) }), _jsx("s", { children: payload.app })] }), _jsx("h1", { className: "block__heading block__item", children: HEADINGS[mode] }), _jsx(Lead, { payload: payload, mode: mode }), mode === "gentle" ? (_jsx("div", { className: "block__item", children: _jsx(Breath, { shownAtMs: payload.shownAtMs }) })) : showsCountdown(payload) ? (_jsx("div", { className: "block__item", children: _jsx(Countdown, { endsAtMs: payload.endsAtMs ?? 0, plannedSec: payload.plannedSec }) })) : null, _jsx("button", { type: "button", className: "primary primary--large block__item", autoFocus: true, onClick: onBack, children: "Back to focus" }), _jsx(Note, { payload: payload, mode: mode })] }, payload.shownAtMs)] }));
}
/** The interstitial window's page: renders the last payload the main window sent. */
export function BlockScreen() {
    const [payload, setPayload] = useState(null);
    useEffect(() => {
        applyScheme(systemScheme());
        const stopScheme = onSystemSchemeChange(() => applyScheme(systemScheme()));
        let unlisten = null;
        let alive = true;
        onInterstitial((next) => setPayload(next)).then((stop) => (alive ? (unlisten = stop) : stop()));
        return () => {
            alive = false;
            stopScheme();
            unlisten?.();
        };
    }, []);
    useEffect(() => {
        applyMotion(payload?.motion ?? "system");
    }, [payload?.motion]);
    if (!payload)
        return null;
    return _jsx(BlockScreenView, { payload: payload, onBack: () => void emitInterstitialAnswer("back").catch(() => { }) });
}
