import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useRef } from "react";
/** A radio group with a sliding highlight; only the chosen option is in the tab order. */
export function SegmentedChoice({ label, options, value, onChange }) {
    const buttons = useRef([]);
    const chosen = Math.max(0, options.findIndex((option) => option.id === value));
    const choose = (index) => {
        const option = options[index];
        buttons.current[index]?.focus();
        if (option.id !== value)
            onChange(option.id);
    };
    const onKeyDown = (event) => {
        const last = options.length - 1;
        const moves = {
            ArrowRight: chosen === last ? 0 : chosen + 1,
            ArrowDown: chosen === last ? 0 : chosen + 1,
            ArrowLeft: chosen === 0 ? last : chosen - 1,
            ArrowUp: chosen === 0 ? last : chosen - 1,
            Home: 0,
            End: last,
        };
        if (!(event.key in moves))
            return;
        event.preventDefault();
        choose(moves[event.key]);
    };
    return (_jsxs("div", { className: "segmented", role: "radiogroup", "aria-label": label, onKeyDown: onKeyDown, style: { "--segments": options.length, "--chosen": chosen }, children: [_jsx("span", { className: "segmented__highlight", "aria-hidden": "true" }), options.map((option, index) => (_jsx("button", { ref: (element) => {
                    buttons.current[index] = element;
                }, type: "button", role: "radio", "aria-checked": index === chosen, tabIndex: index === chosen ? 0 : -1, className: "segmented__option", onClick: () => choose(index), children: option.label }, option.id)))] }));
}
