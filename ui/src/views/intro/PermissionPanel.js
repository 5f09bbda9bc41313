import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect } from "react";
import { detectionLevel } from "../../controller/detectionLevel";
import { Icon } from "../icons";
import { useEngine, useSnapshot } from "../useController";
import { detectionDescription, permissionCardText, showsTrustedMode, TRUSTED_MODE_TEXT } from "./permissionTexts";
import "./permissions.css";
/** One sentence on what this computer can see, for the current permissions. */
export function DetectionDescription({ className }) {
    const { permissions } = useSnapshot();
    return _jsx("p", { className: className, children: detectionDescription(detectionLevel(permissions)) });
}
/**
 * The permissions sensing relies on. Read again whenever the window gains the focus, so that a
 * permission granted in the system's settings shows up when the user comes back.
 */
export function PermissionPanel() {
    const engine = useEngine();
    const { permissions } = useSnapshot();
    useEffect(() => {
        const reread = () => void engine.refreshPermissions();
        window.addEventListener("focus", reread);
        return () => window.removeEventListener("focus", reread);
    }, [engine]);
    const level = detectionLevel(permissions);
    return (_jsxs("div", { className: "permission-panel", children: [_jsxs("div", { className: "permission-panel__card", children: [_jsx(Icon, { name: level === "none" ? "eye" : "check", size: 18 }), _jsx("p", { children: permissionCardText(permissions.platform) })] }), showsTrustedMode(level) ? _jsx("p", { className: "banner permission-panel__banner", children: TRUSTED_MODE_TEXT }) : null] }));
}
