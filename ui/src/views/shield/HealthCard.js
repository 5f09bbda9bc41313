import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { Icon } from "../icons";
import { healthNote, healthSummary } from "./shieldTexts";
import { SiteBlockingSetup } from "./SiteBlockingSetup";
function HealthChip({ label, ok }) {
    return (_jsxs("li", { className: "shield-health__chip", "data-ok": ok || undefined, children: [_jsx(Icon, { name: ok ? "check" : "x", size: 14 }), label, _jsx("span", { className: "shield-sr-only", children: ok ? ": yes" : ": no" })] }));
}
/** Whether protection works on this computer, what is missing and how to fix it. */
export function HealthCard({ appDetection, titlesVisible, paired, siteBlocking, siteBlockingMode, onOpenSettings, }) {
    const summary = healthSummary(appDetection, siteBlocking.ready);
    const missingPermissions = !appDetection || !titlesVisible;
    return (_jsxs(_Fragment, { children: [_jsxs("section", { className: "shield-card shield-health", "data-healthy": summary.healthy || undefined, "aria-labelledby": "shield-health-title", children: [_jsxs("div", { className: "shield-health__head", children: [_jsx("span", { className: "shield-health__icon", children: _jsx(Icon, { name: summary.healthy ? "check" : "alert", size: 20 }) }), _jsxs("div", { children: [_jsx("h2", { id: "shield-health-title", children: summary.title }), _jsx("p", { className: "shield-health__text", children: summary.text })] })] }), _jsxs("ul", { className: "shield-health__chips", "aria-label": "Protection", children: [_jsx(HealthChip, { label: "App detection", ok: appDetection }), _jsx(HealthChip, { label: "Window titles", ok: titlesVisible }), _jsx(HealthChip, { label: "Site blocking", ok: siteBlocking.ready === true }), _jsx(HealthChip, { label: "Paired device", ok: paired })] }), (missingPermissions && onOpenSettings) || siteBlocking.ready === false ? (_jsxs("div", { className: "shield-health__actions", children: [missingPermissions && onOpenSettings ? (_jsx("button", { type: "button", className: "secondary", onClick: onOpenSettings, children: "Fix permissions" })) : null, _jsx(SiteBlockingSetup, { siteBlocking: siteBlocking })] })) : null] }), _jsx("p", { className: "shield-health__note", "aria-live": "polite", children: healthNote(siteBlocking.note, siteBlocking.ready, siteBlockingMode) })] }));
}
