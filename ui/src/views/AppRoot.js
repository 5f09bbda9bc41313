import { jsx as _jsx } from "react/jsx-runtime";
import { useEffect, useState } from "react";
import { currentWindowRole } from "../bridge";
import { BlockScreen } from "./BlockScreen";
import { mainController } from "./mainController";
import { MainShell } from "./MainShell";
/** Chooses the block screen for the interstitial window and the main shell otherwise. */
export function AppRoot() {
    const [role, setRole] = useState(null);
    useEffect(() => {
        let alive = true;
        currentWindowRole().then((r) => alive && setRole(r));
        return () => {
            alive = false;
        };
    }, []);
    if (role === null)
        return null;
    return role === "interstitial" ? _jsx(BlockScreen, {}) : _jsx(MainShell, { engine: mainController() });
}
