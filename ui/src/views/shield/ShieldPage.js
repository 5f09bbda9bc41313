import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from "react";
import { detectionLevel } from "../../controller/detectionLevel";
import { isEnvironment } from "../../rules/environments";
import { isActive } from "../../session/sessionState";
import { blockCounts } from "../blockCounts";
import { showToast } from "../toasts";
import { useEngine, useSnapshot } from "../useController";
import { EditorCard } from "./EditorCard";
import { withAllowOnly } from "./editorAccess";
import { EnvironmentTabs } from "./EnvironmentTabs";
import { HealthCard } from "./HealthCard";
import { ScheduleCards } from "./ScheduleCards";
import { useSiteBlocking } from "./SiteBlockingSetup";
import "./shield.css";
function notSaved() {
    showToast("That change to the rules was not saved. Try again.", "alert");
}
function ShieldContent({ onOpenSettings, paired }) {
    const engine = useEngine();
    const { state, rules, prefs, permissions, locked } = useSnapshot();
    const liveEnvironment = isActive(state) && isEnvironment(state.environment) ? state.environment : null;
    const [selected, setSelected] = useState(liveEnvironment ?? "deep");
    const siteBlocking = useSiteBlocking();
    const level = detectionLevel(permissions);
    const appDetection = level !== "none";
    const titlesVisible = level === "app-and-title";
    const allowOnly = prefs.allowOnlyModes.includes(selected);
    return (_jsxs("div", { className: "shield", children: [_jsxs("header", { className: "shield__header", children: [_jsx("h1", { children: "Shield" }), _jsx("p", { className: "shield__subtitle", children: "Choose what goes quiet. Calmora keeps it quiet on every device you pair." })] }), _jsx(ScheduleCards, {}), _jsxs("div", { className: "shield__rules", children: [_jsx(EnvironmentTabs, { selected: selected, liveEnvironment: liveEnvironment, counts: blockCounts(rules), onSelect: setSelected }), _jsx(EditorCard, { environment: selected, rules: rules, allowOnly: allowOnly, liveEnvironment: liveEnvironment, locked: locked, titlesVisible: titlesVisible, onAdd: (kind, pattern) => engine.addRule(selected, kind, pattern).catch((error) => {
                            notSaved();
                            throw error;
                        }), onRemove: (id) => void engine.removeRule(id).catch(notSaved), onAllowOnly: (on) => {
                            const modes = engine.snapshot.get().prefs.allowOnlyModes;
                            engine.updatePrefs({ allowOnlyModes: withAllowOnly(modes, selected, on) });
                        } }, selected)] }), _jsx(HealthCard, { appDetection: appDetection, titlesVisible: titlesVisible, paired: paired ?? false, siteBlocking: siteBlocking, siteBlockingMode: permissions.siteBlockingMode, onOpenSettings: onOpenSettings })] }));
}
/**
 * The Shield page: the week's schedule, the rules of each focus mode and the health of protection.
 * Its content starts afresh each time the page is shown.
 */
export function ShieldPage({ shown, onOpenSettings, paired }) {
    return (_jsx("section", { className: "shield-page", "aria-label": "Shield", hidden: !shown, children: shown ? _jsx(ShieldContent, { onOpenSettings: onOpenSettings, paired: paired }) : null }));
}
