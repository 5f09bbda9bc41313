import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { environmentInfo } from "../../rules/environments";
import { Icon, isIconName } from "../icons";
import { AddField } from "./AddField";
import { editorAccess } from "./editorAccess";
import { EDITOR_PANEL_ID, tabIdOf } from "./EnvironmentTabs";
import { allowOnlyCaption, editorLede } from "./shieldTexts";
function RuleChip({ rule, listName, removable, onRemove }) {
    return (_jsxs("li", { className: "shield-chip", children: [_jsx("span", { className: "shield-chip__pattern", children: rule.pattern }), _jsx("button", { type: "button", className: "shield-chip__remove", "aria-label": `Remove ${rule.pattern} from the ${listName} list`, disabled: !removable, onClick: onRemove, children: _jsx(Icon, { name: "x", size: 14 }) })] }));
}
/** The rules of one focus mode: what is blocked, allow-only, what stays allowed. */
export function EditorCard({ environment, rules, allowOnly, liveEnvironment, locked, titlesVisible, onAdd, onRemove, onAllowOnly, }) {
    const info = environmentInfo(environment);
    const access = editorAccess(environment, liveEnvironment, locked, allowOnly);
    const own = rules.filter((rule) => rule.environment === environment);
    const blocks = own.filter((rule) => rule.kind === "block");
    const allows = own.filter((rule) => rule.kind === "allow");
    const allowPatterns = allows.map((rule) => rule.pattern);
    return (_jsxs("section", { id: EDITOR_PANEL_ID, className: "shield-card shield-editor", role: "tabpanel", "aria-labelledby": tabIdOf(environment), "data-level": access.listLocked ? "locked" : undefined, children: [_jsxs("h2", { className: "shield-editor__title", children: [isIconName(info.icon) ? _jsx(Icon, { name: info.icon, size: 20 }) : null, info.label] }), _jsx("p", { className: "shield-editor__lede", children: editorLede(environment) }), _jsxs("div", { className: "shield-editor__section", children: [_jsxs("h3", { className: "shield-editor__label", children: ["Blocked ", _jsx("span", { className: "shield-editor__count tabular", children: blocks.length })] }), _jsx("ul", { className: "shield-chips", "aria-label": "Blocked", children: blocks.map((rule) => (_jsx(RuleChip, { rule: rule, listName: "block", removable: access.removeBlock, onRemove: () => access.removeBlock && onRemove(rule.id) }, rule.id))) }), _jsx(AddField, { label: `Block an app or site in ${info.label} sessions`, placeholder: "+ Add a site or app", onAdd: (pattern) => onAdd("block", pattern) }), blocks.length === 0 ? (_jsx("p", { className: "shield-editor__empty", children: "Nothing is blocked. Add an app or site above." })) : null] }), _jsxs("label", { className: "shield-switch", children: [_jsx("input", { type: "checkbox", checked: allowOnly, disabled: !access.switchAllowOnly, onChange: (event) => {
                            if (event.target.checked || access.switchAllowOnly)
                                onAllowOnly(event.target.checked);
                        } }), _jsx("span", { className: "shield-switch__track", "aria-hidden": "true" }), _jsxs("span", { className: "shield-switch__text", children: [_jsx("span", { className: "shield-switch__title", children: "Block everything except allowed apps" }), _jsx("span", { className: "shield-switch__caption", children: allowOnlyCaption(allowOnly, allowPatterns) })] })] }), _jsxs("div", { className: "shield-editor__section", children: [_jsxs("h3", { className: "shield-editor__label", children: [allowOnly ? "Allowed — everything else is blocked" : "Always allowed", " ", _jsx("span", { className: "shield-editor__count tabular", children: allows.length })] }), _jsx("ul", { className: "shield-chips", "aria-label": "Allowed", children: allows.map((rule) => (_jsx(RuleChip, { rule: rule, listName: "allowed", removable: access.removeAllow, onRemove: () => onRemove(rule.id) }, rule.id))) }), _jsx(AddField, { label: `Always allow an app or site in ${info.label} sessions`, placeholder: "+ Allow a site or app", disabled: !access.addAllow, onAdd: (pattern) => (access.addAllow ? onAdd("allow", pattern) : Promise.resolve()) })] }), access.listLocked ? (_jsxs("p", { className: "shield-editor__lock", children: [_jsx(Icon, { name: "lock", size: 14 }), " This list is locked until the session ends. You can still add to it."] })) : null, titlesVisible ? null : (_jsx("p", { className: "shield-editor__note", children: "Window titles are not visible right now, so an entry that names a site only matches once they are." }))] }));
}
