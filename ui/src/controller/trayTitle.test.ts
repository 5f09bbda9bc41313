import { INITIAL_SESSION_STATE, type SessionState } from "../session/sessionState";
import { trayTitle, windowTitle } from "./trayTitle";

describe("windowTitle", () => {
  it("is the time left and the app's name, or the name alone", () => {
    expect(windowTitle(INITIAL_SESSION_STATE)).toBe("Calmora");
    expect(
      windowTitle({
        ...INITIAL_SESSION_STATE,
        lifecycle: "paused",
        id: "s",
        startedAt: 0,
        plannedSec: 1421,
        pauseStartedAt: 0,
        pauseReason: "user",
      }),
    ).toBe("23:41 · Calmora");
  });
});

describe("trayTitle", () => {
  const active = (plannedSec: number, elapsedMs: number): SessionState => ({
    ...INITIAL_SESSION_STATE,
    lifecycle: "running",
    id: "s",
    startedAt: 0,
    plannedSec,
    nowMs: elapsedMs,
  });
  it.each<[string, SessionState, string]>([
    ["no session", INITIAL_SESSION_STATE, "Calmora"],
    ["over an hour", active(3909, 0), "1:05:09"],
    ["minutes", active(1500, 1000), "24:59"],
    ["seconds", active(10, 2600), "0:07"],
    ["the rounded half", active(10, 2500), "0:07"],
  ])("%s", (_name, state, text) => {
    expect(trayTitle(state)).toBe(text);
  });
});
