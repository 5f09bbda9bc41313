import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
import { useRef } from "react";
import { ENVIRONMENTS } from "../../rules/environments";
import { Icon, isIconName } from "../icons";
import { blockCountLine } from "./shieldTexts";
const NEXT_KEYS = ["ArrowDown", "ArrowRight"];
const PREVIOUS_KEYS = ["ArrowUp", "ArrowLeft"];
export function tabIdOf(environment) {
    return `shield-tab-${environment}`;
}
export const EDITOR_PANEL_ID = "shield-editor";
/** The focus modes as a vertical tab list; the arrow keys move to the next or previous one, wrapping. */
export function EnvironmentTabs({ selected, liveEnvironment, counts, onSelect }) {
    const list = useRef(null);
    const onKeyDown = (event) => {
        const step = NEXT_KEYS.includes(event.key) ? 1 : PREVIOUS_KEYS.includes(event.key) ? -1 : 0;
        if (step === 0)
            return;
        event.preventDefault();
        const at = ENVIRONMENTS.findIndex((environment) => environment.id === selected);
        const next = ENVIRONMENTS[(at + step + ENVIRONMENTS.length) % ENVIRONMENTS.length].id;
        onSelect(next);
        list.current?.querySelector(`#${tabIdOf(next)}`)?.focus();
    };
    return (_jsx("div", { ref: list, className: "shield-tabs", role: "tablist", "aria-label": "Focus modes", "aria-orientation": "vertical", onKeyDown: onKeyDown, children: ENVIRONMENTS.map((environment) => {
            const isSelected = environment.id === selected;
            return (_jsxs("button", { id: tabIdOf(environment.id), type: "button", role: "tab", className: "shield-tab", "aria-selected": isSelected, "aria-controls": EDITOR_PANEL_ID, tabIndex: isSelected ? 0 : -1, "data-environment": environment.id, onClick: () => onSelect(environment.id), children: [_jsx("span", { className: "shield-tab__icon", children: isIconName(environment.icon) ? _jsx(Icon, { name: environment.icon, size: 18 }) : null }), _jsxs("span", { className: "shield-tab__text", children: [_jsxs("span", { className: "shield-tab__label", children: [environment.label, environment.id === liveEnvironment ? (_jsxs(_Fragment, { children: [" ", _jsx("span", { className: "shield-tab__live", children: "Live" })] })) : null] }), " ", _jsx("span", { className: "shield-tab__count", children: blockCountLine(counts[environment.id]) })] })] }, environment.id));
        }) }));
}
