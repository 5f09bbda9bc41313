import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useId } from "react";
import { Icon } from "../icons";
/** A titled group of the settings. */
export function SettingsGroup({ title, children }) {
    const id = useId();
    return (_jsxs("section", { className: "settings-group", "aria-labelledby": id, children: [_jsx("h3", { id: id, className: "label settings-group__title", children: title }), children] }));
}
/** One setting: icon, title and explanation, and its control at the end. */
export function SettingsRow({ icon, title, text, control }) {
    const titleId = useId();
    return (_jsxs("div", { className: "settings-row", children: [_jsx(Icon, { name: icon, size: 18, className: "settings-row__icon" }), _jsxs("div", { className: "settings-row__words", children: [_jsx("span", { id: titleId, className: "settings-row__title", children: title }), _jsx("span", { className: "settings-row__text", children: text })] }), _jsx("div", { className: "settings-row__control", children: control(titleId) })] }));
}
