import { applyMotion, applyScheme, onSystemSchemeChange, systemScheme } from "../views/appearance";
import { playCompletionChime } from "./chime";
function pageStorage() {
    try {
        return window.localStorage;
    }
    catch {
        return null;
    }
}
export function browserPageSide() {
    return {
        localStorage: pageStorage(),
        systemScheme,
        onSystemSchemeChange,
        applyAppearance(scheme, motion) {
            applyScheme(scheme);
            applyMotion(motion);
        },
        chime: playCompletionChime,
        now: () => Date.now(),
    };
}
