import { jsx as _jsx } from "react/jsx-runtime";
import { act, render } from "@testing-library/react";
import { fakeNativeSide } from "../controller/fakeNativeSide";
import { createSessionController } from "../controller/sessionController";
import { DEFAULT_PREFS, PREFS_KEY } from "../session/prefs";
import { openLocalStoreWith } from "../session/store/localStore";
import { EngineContext } from "./useController";
export const testPage = {
    localStorage: null,
    systemScheme: () => "dark",
    onSystemSchemeChange: () => () => { },
    applyAppearance: () => { },
    chime: () => { },
    now: () => Date.now(),
};
/** A booted controller over a memory store and the fake native side, with the given preferences. */
export async function bootedEngine(prefs = {}) {
    const store = await openLocalStoreWith(null);
    await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, starterRulesSeeded: true, ...prefs }));
    const native = fakeNativeSide();
    const engine = createSessionController(native, async () => store, testPage);
    await act(async () => {
        await vi.advanceTimersByTimeAsync(0);
    });
    return { engine, native };
}
export function renderWith(engine, view) {
    return render(_jsx(EngineContext.Provider, { value: engine, children: view }));
}
