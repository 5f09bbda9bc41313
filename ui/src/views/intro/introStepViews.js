import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Icon } from "../icons";
import { Mark } from "../Mark";
import { DetectionDescription, PermissionPanel } from "./PermissionPanel";
const WELCOME_POINTS = [
    { icon: "clock", title: "Pick a time", text: "From 5 minutes to 3 hours." },
    { icon: "shield", title: "Distractions are blocked", text: "YouTube, social media, games — you choose the list." },
    { icon: "check", title: "See your real focus", text: "Each session ends with a score and what pulled you away." },
];
const PROMISES = ["Your sessions stay on this computer.", "No streaks, levels or badges."];
export function WelcomeStep({ headingRef }) {
    return (_jsxs("div", { className: "intro-step intro-step--centred", children: [_jsx("span", { className: "intro-step__mark", children: _jsx(Mark, { size: 30 }) }), _jsx("p", { className: "caption", children: "Calmora" }), _jsxs("h1", { ref: headingRef, tabIndex: -1, className: "intro-step__heading", children: [_jsx("span", { className: "intro-step__soft", children: "Block distractions." }), " Get real work done."] }), _jsx("ul", { className: "intro-points", children: WELCOME_POINTS.map((point) => (_jsxs("li", { className: "intro-points__row", children: [_jsx(Icon, { name: point.icon, size: 20 }), _jsxs("span", { children: [_jsx("strong", { children: point.title }), _jsx("span", { className: "intro-points__text", children: point.text })] })] }, point.title))) })] }));
}
export function SetUpStep({ headingRef, acknowledged, onToggleAcknowledged }) {
    return (_jsxs("div", { className: "intro-step", children: [_jsx("p", { className: "caption", children: "Set up" }), _jsx("h1", { ref: headingRef, tabIndex: -1, className: "intro-step__heading", children: "Allow Calmora to see which app is open" }), _jsx(DetectionDescription, { className: "intro-step__text" }), _jsx(PermissionPanel, {}), _jsxs("div", { className: "intro-points__row intro-points__row--boxed", children: [_jsx(Icon, { name: "shield", size: 20 }), _jsxs("span", { children: [_jsx("strong", { children: "Your block list" }), _jsx("span", { className: "intro-points__text", children: "Starts with YouTube, Netflix, TikTok, Instagram, Facebook, Reddit and X. Change it in Shield." })] })] }), _jsx("ul", { className: "intro-promises", children: PROMISES.map((promise) => (_jsxs("li", { children: [_jsx(Icon, { name: "check", size: 16 }), promise] }, promise))) }), _jsxs("button", { type: "button", role: "checkbox", "aria-checked": acknowledged, className: "intro-acknowledge", onClick: onToggleAcknowledged, children: [_jsx("span", { className: "intro-acknowledge__box", "aria-hidden": "true", children: acknowledged ? _jsx(Icon, { name: "check", size: 14 }) : null }), "Got it"] })] }));
}
export function PhoneStep({ headingRef, phoneCard }) {
    return (_jsxs("div", { className: "intro-step", children: [_jsx("p", { className: "caption", children: "Your phone \u00B7 optional" }), _jsx("h1", { ref: headingRef, tabIndex: -1, className: "intro-step__heading", children: "At a desk, the interruption is usually the phone" }), _jsx("p", { className: "intro-step__text", children: "This computer cannot see your phone. With the Calmora phone app connected, each time you pick the phone up during a session it is counted here. Both need to be on the same Wi-Fi." }), phoneCard, _jsx("p", { className: "caption intro-step__later", children: "You can skip this and connect a phone later from Settings." })] }));
}
