import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useEffect, useRef, useState } from "react";
import { Icon } from "../icons";
import { Mark } from "../Mark";
import { ToastHost } from "../toasts";
import { FIRST_STEP, INTRO_STEPS, introStep, mainButtonEnabled, nextStep, previousStep, progressText, stepNumber, } from "./introSteps";
import { PhoneStep, SetUpStep, WelcomeStep } from "./introStepViews";
import "./intro.css";
/** The three-step first-run introduction, shown in place of the main layout. */
export function Introduction({ onFinish, phoneCard = null, prompts = null }) {
    const [step, setStep] = useState(FIRST_STEP);
    /** How the last change of step went; null until the first one, so the opening step does not slide in. */
    const [direction, setDirection] = useState(null);
    const [acknowledged, setAcknowledged] = useState(false);
    const scroller = useRef(null);
    const heading = useRef(null);
    const finished = useRef(false);
    useEffect(() => {
        if (direction === null)
            return;
        if (scroller.current)
            scroller.current.scrollTop = 0;
        heading.current?.focus({ preventScroll: true });
    }, [step, direction]);
    const goTo = (target, towards) => {
        if (target === null)
            return;
        setDirection(towards);
        setStep(target);
    };
    const finish = () => {
        if (finished.current)
            return;
        finished.current = true;
        onFinish();
    };
    const number = stepNumber(step);
    const previous = previousStep(step);
    return (_jsxs("div", { className: "intro", children: [_jsxs("header", { className: "intro__header", children: [_jsx("button", { type: "button", className: "intro__back", "aria-label": "Back", title: "Back", disabled: previous === null, onClick: () => goTo(previous, "back"), children: _jsx(Icon, { name: "left", size: 20 }) }), _jsx("div", { className: "intro__progress", role: "progressbar", "aria-label": "Setup progress", "aria-valuemin": 1, "aria-valuemax": INTRO_STEPS.length, "aria-valuenow": number, "aria-valuetext": progressText(step), children: INTRO_STEPS.map((segment, index) => (_jsx("span", { className: "intro__segment", "data-filled": index < number || undefined }, segment.id))) }), _jsx(Mark, { size: 18 })] }), _jsx("main", { ref: scroller, className: "intro__scroller", children: _jsxs("div", { className: "intro__content", "data-direction": direction ?? undefined, children: [step === "why" ? _jsx(WelcomeStep, { headingRef: heading }) : null, step === "watch" ? (_jsx(SetUpStep, { headingRef: heading, acknowledged: acknowledged, onToggleAcknowledged: () => setAcknowledged((ticked) => !ticked) })) : null, step === "pair" ? _jsx(PhoneStep, { headingRef: heading, phoneCard: phoneCard }) : null] }, step) }), _jsx("footer", { className: "intro__footer", children: step === "pair" ? (_jsxs(_Fragment, { children: [_jsx("button", { type: "button", className: "quiet", onClick: finish, children: "Skip for now" }), _jsx("button", { type: "button", className: "primary", onClick: finish, children: introStep(step).mainLabel })] })) : (_jsx("button", { type: "button", className: "primary", disabled: !mainButtonEnabled(step, acknowledged), onClick: () => goTo(nextStep(step), "forward"), children: introStep(step).mainLabel })) }), prompts, _jsx(ToastHost, {})] }));
}
