import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect, useRef } from "react";
import { ENVIRONMENTS, environmentInfo } from "../rules/environments";
import { blockListPhrase } from "./format";
import { Icon, isIconName } from "./icons";
function EnvironmentIcon({ icon }) {
    return isIconName(icon) ? _jsx(Icon, { name: icon }) : null;
}
export function FocusModePicker({ value, counts, open, onOpenChange, onChange }) {
    const button = useRef(null);
    const list = useRef(null);
    const chosen = environmentInfo(value);
    useEffect(() => {
        if (!open)
            return;
        list.current?.querySelector("[aria-selected='true']")?.focus();
        const onPress = (event) => {
            const target = event.target;
            if (!list.current?.contains(target) && !button.current?.contains(target))
                onOpenChange(false);
        };
        document.addEventListener("mousedown", onPress);
        return () => document.removeEventListener("mousedown", onPress);
    }, [open, onOpenChange]);
    const closeTo = (environment) => {
        if (environment)
            onChange(environment);
        onOpenChange(false);
        button.current?.focus();
    };
    const onListKey = (event) => {
        const items = Array.from(list.current?.querySelectorAll("[role='option']") ?? []);
        const at = items.indexOf(document.activeElement);
        if (event.key === "ArrowDown" || event.key === "ArrowUp") {
            event.preventDefault();
            const step = event.key === "ArrowDown" ? 1 : -1;
            items[(at + step + items.length) % items.length]?.focus();
        }
        else if (event.key === "Escape") {
            event.preventDefault();
            event.stopPropagation();
            closeTo(null);
        }
        else if (event.key === "Tab") {
            onOpenChange(false);
        }
        else if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            if (at >= 0)
                closeTo(ENVIRONMENTS[at].id);
        }
    };
    return (_jsxs("div", { className: "picker", children: [_jsxs("button", { ref: button, type: "button", className: "picker__button", "aria-haspopup": "listbox", "aria-expanded": open, onClick: () => onOpenChange(!open), onKeyDown: (event) => {
                    if (event.key === "ArrowDown" && !open) {
                        event.preventDefault();
                        onOpenChange(true);
                    }
                }, children: [_jsx(EnvironmentIcon, { icon: chosen.icon }), _jsxs("span", { className: "picker__text", children: [_jsx("strong", { children: chosen.label }), _jsx("span", { className: "picker__hint", children: chosen.hint })] }), _jsx(Icon, { name: "down" })] }), open ? (_jsxs("div", { className: "picker__popup", children: [_jsx("p", { className: "picker__title", id: "focus-mode-title", children: "Focus mode" }), _jsx("ul", { ref: list, role: "listbox", "aria-labelledby": "focus-mode-title", onKeyDown: onListKey, children: ENVIRONMENTS.map((environment) => {
                            const count = counts[environment.id];
                            const phrase = blockListPhrase(count.sites, count.apps);
                            return (_jsxs("li", { role: "option", tabIndex: -1, "aria-selected": environment.id === value, className: "picker__option", onClick: () => closeTo(environment.id), children: [_jsx(EnvironmentIcon, { icon: environment.icon }), _jsxs("span", { className: "picker__text", children: [_jsx("strong", { children: environment.label }), _jsx("span", { className: "picker__hint", children: phrase ? `${phrase} blocked` : "Nothing blocked yet" })] }), environment.id === value ? _jsx(Icon, { name: "check" }) : null] }, environment.id));
                        }) })] })) : null] }));
}
