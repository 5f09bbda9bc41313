import { jsx as _jsx } from "react/jsx-runtime";
import { useEffect, useRef, useState } from "react";
import { isActive } from "../session/sessionState";
import { blockCounts, blocksSomething } from "./blockCounts";
import { DoneView } from "./DoneView";
import { shownLevel } from "./levels";
import { initialLength } from "./ringMath";
import { RemoteSessionCard } from "./RemoteSessionCard";
import { RunningView } from "./RunningView";
import { SHIELD_TOAST_DELAY_MS, shieldUpToast, StartScreen } from "./StartScreen";
import { useEngine, useSnapshot } from "./useController";
export const ANOTHER_ROUND_MS = 650;
export const FOCUS_START_BUTTON_MS = 50;
/** The Focus page: the start screen while idle, the running views and the done view; kept alive across pages. */
export function FocusPage({ shown, onShowShield }) {
    const engine = useEngine();
    const { state, prefs, locked, remoteSession } = useSnapshot();
    const [setUp, setSetUp] = useState(() => ({
        length: initialLength(prefs.lastPlannedMin),
        environment: prefs.lastEnvironment,
        intention: "",
    }));
    const lastSession = useRef(null);
    const timers = useRef([]);
    useEffect(() => () => timers.current.forEach(clearTimeout), []);
    const running = isActive(state);
    const done = state.lifecycle === "ended" && state.record !== null;
    if (running) {
        lastSession.current = {
            minutes: Math.round(state.plannedSec / 60),
            environment: state.environment,
            intention: state.intention,
        };
    }
    const later = (ms, action) => {
        timers.current.push(setTimeout(action, ms));
    };
    const anotherRound = () => {
        engine.dismissSummary();
        const last = lastSession.current;
        if (engine.snapshot.get().prefs.level === "locked" || !last) {
            later(FOCUS_START_BUTTON_MS, () => document.querySelector(".start-row .primary")?.focus());
            return;
        }
        later(ANOTHER_ROUND_MS, () => {
            engine.start(last.minutes, last.environment, last.intention);
            if (blocksSomething(blockCounts(engine.snapshot.get().rules)[last.environment])) {
                later(SHIELD_TOAST_DELAY_MS, shieldUpToast);
            }
        });
    };
    const level = running || done ? shownLevel(locked, prefs.level) : prefs.level;
    return (_jsx("section", { className: "focus-page", "aria-label": "Focus", hidden: !shown, "data-state": running ? "running" : done ? "done" : "idle", "data-level": level === "locked" ? "locked" : undefined, children: running ? (_jsx(RunningView, { state: state, level: level })) : done && state.record ? (_jsx(DoneView, { state: state, record: state.record, onAnotherRound: anotherRound, onDone: () => engine.dismissSummary() })) : remoteSession ? (_jsx(RemoteSessionCard, { view: remoteSession })) : (_jsx(StartScreen, { setUp: setUp, onSetUpChange: (changes) => setSetUp((current) => ({ ...current, ...changes })), shown: shown, onShowShield: onShowShield })) }));
}
