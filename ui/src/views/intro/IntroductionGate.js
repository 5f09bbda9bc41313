import { Fragment as _Fragment, jsx as _jsx } from "react/jsx-runtime";
import { useEngine, useSnapshot } from "../useController";
import { Introduction } from "./Introduction";
/** The introduction until the preferences say it was seen, then the layout. */
export function IntroductionGate({ children, phoneCard, prompts }) {
    const engine = useEngine();
    const { prefs } = useSnapshot();
    if (prefs.introSeen)
        return _jsx(_Fragment, { children: children });
    return (_jsx(Introduction, { phoneCard: phoneCard, prompts: prompts, onFinish: () => engine.updatePrefs({ introSeen: true }) }));
}
