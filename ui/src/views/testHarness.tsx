import { act, render } from "@testing-library/react";
import type { ReactNode } from "react";
import { fakeNativeSide, type FakeNativeSide } from "../controller/fakeNativeSide";
import type { PageSide } from "../controller/pageSide";
import { createSessionController, type SessionController } from "../controller/sessionController";
import { DEFAULT_PREFS, PREFS_KEY, type DesktopPrefs } from "../session/prefs";
import { openLocalStoreWith } from "../session/store/localStore";
import { EngineContext } from "./useController";

export interface Harness {
  engine: SessionController;
  native: FakeNativeSide;
}

export const testPage: PageSide = {
  localStorage: null,
  systemScheme: () => "dark",
  onSystemSchemeChange: () => () => {},
  applyAppearance: () => {},
  chime: () => {},
  now: () => Date.now(),
};

/** A booted controller over a memory store and the fake native side, with the given preferences. */
export async function bootedEngine(prefs: Partial<DesktopPrefs> = {}): Promise<Harness> {
  const store = await openLocalStoreWith(null);
  await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, starterRulesSeeded: true, ...prefs }));
  const native = fakeNativeSide();
  const engine = createSessionController(native, async () => store, testPage);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
  return { engine, native };
}

export function renderWith(engine: SessionController, view: ReactNode) {
  return render(<EngineContext.Provider value={engine}>{view}</EngineContext.Provider>);
}
