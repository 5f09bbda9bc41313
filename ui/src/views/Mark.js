import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
/** The Calmora mark: an open ring turned by −17° with a small accent dot at its upper right. */
export function Mark({ size, title }) {
    const radius = 32;
    const circumference = 2 * Math.PI * radius;
    const gap = circumference * 0.16;
    return (_jsxs("svg", { width: size, height: size, viewBox: "0 0 100 100", role: title ? "img" : undefined, "aria-label": title, "aria-hidden": title ? undefined : true, className: "mark", children: [title ? _jsx("title", { children: title }) : null, _jsx("circle", { cx: "50", cy: "50", r: radius, fill: "none", stroke: "currentColor", strokeWidth: "12", strokeLinecap: "round", strokeDasharray: `${circumference - gap} ${gap}`, transform: "rotate(-17 50 50) rotate(-90 50 50)" }), _jsx("circle", { cx: "80", cy: "20", r: "8", fill: "var(--accent, #5b7cfa)" })] }));
}
