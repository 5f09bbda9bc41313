import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useRef } from "react";
import { clampFraction, lengthForDrag, lengthForKey, LONGEST_MIN, pointOnRing, RING_CENTRE, RING_CIRCUMFERENCE, RING_RADIUS, RING_VIEWBOX, SHORTEST_MIN, turnFraction, } from "./ringMath";
const CIRCUMFERENCE = RING_CIRCUMFERENCE;
function Ticks() {
    return (_jsx("g", { className: "ring__ticks", children: Array.from({ length: 60 }, (_, index) => {
            const major = index % 5 === 0;
            const inner = pointOnRing(index / 60, 184);
            const outer = pointOnRing(index / 60, 184 + (major ? 7 : 3));
            return (_jsx("line", { x1: inner.x, y1: inner.y, x2: outer.x, y2: outer.y, stroke: "currentColor", strokeWidth: major ? 1.5 : 1, opacity: major ? 0.35 : 0.18 }, index));
        }) }));
}
/** The timer ring: track, ticks, arc from the top and, when editable, a knob that sets the length. */
export function Ring({ fraction, tone = "accent", smooth = false, editing, label, className, children }) {
    const shown = clampFraction(fraction);
    const svg = useRef(null);
    const current = useRef(editing?.minutes ?? 0);
    current.current = editing?.minutes ?? 0;
    const knob = pointOnRing(shown);
    const apply = (minutes) => {
        if (!editing || minutes === current.current)
            return;
        current.current = minutes;
        editing.onChange(minutes);
    };
    const follow = (event) => {
        const box = svg.current?.getBoundingClientRect();
        if (!box || box.width === 0)
            return;
        const scale = RING_VIEWBOX / box.width;
        const dx = (event.clientX - box.left) * scale - RING_CENTRE;
        const dy = (event.clientY - box.top) * scale - RING_CENTRE;
        apply(lengthForDrag(current.current, turnFraction(dx, dy)));
    };
    const onKeyDown = (event) => {
        const next = lengthForKey(current.current, event.key);
        if (next === null)
            return;
        event.preventDefault();
        apply(next);
    };
    const sliderProps = editing
        ? {
            role: "slider",
            tabIndex: 0,
            "aria-label": "Session length",
            "aria-valuemin": SHORTEST_MIN,
            "aria-valuemax": LONGEST_MIN,
            "aria-valuenow": editing.minutes,
            "aria-valuetext": `${editing.minutes} minutes`,
            onKeyDown,
            onPointerDown: (event) => {
                if (event.button !== 0)
                    return;
                event.currentTarget.setPointerCapture?.(event.pointerId);
                follow(event);
            },
            onPointerMove: (event) => {
                if (event.currentTarget.hasPointerCapture?.(event.pointerId))
                    follow(event);
            },
        }
        : { role: "img", "aria-label": label };
    return (_jsxs("div", { className: `ring ${className ?? ""}`, "data-tone": tone, children: [_jsxs("svg", { ref: svg, className: "ring__drawing", viewBox: `0 0 ${RING_VIEWBOX} ${RING_VIEWBOX}`, ...sliderProps, children: [_jsx(Ticks, {}), _jsx("circle", { className: "ring__track", cx: RING_CENTRE, cy: RING_CENTRE, r: RING_RADIUS, fill: "none", strokeWidth: 12 }), _jsx("circle", { className: "ring__arc", "data-smooth": smooth || undefined, cx: RING_CENTRE, cy: RING_CENTRE, r: RING_RADIUS, fill: "none", strokeWidth: tone === "completed" ? 16 : 12, strokeLinecap: "round", strokeDasharray: CIRCUMFERENCE, strokeDashoffset: CIRCUMFERENCE * (1 - shown), transform: `rotate(-90 ${RING_CENTRE} ${RING_CENTRE})`, opacity: shown === 0 ? 0 : 1 }), editing ? (_jsxs("g", { className: "ring__knob", children: [_jsx("circle", { cx: knob.x, cy: knob.y, r: 17, fill: "#fff" }), _jsx("circle", { cx: knob.x, cy: knob.y, r: 3.5, fill: "var(--accent)" })] })) : null] }), _jsx("div", { className: "ring__inside", children: children })] }));
}
