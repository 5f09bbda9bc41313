import { bench, describe } from "vitest";
import { makeRule } from "../rules/rule";
import { transition } from "./sessionMachine";
import { DEFAULT_SESSION_SETTINGS, INITIAL_SESSION_STATE, type SessionState } from "./sessionState";

const settings = {
  ...DEFAULT_SESSION_SETTINGS,
  rules: [makeRule("deep", "block", "youtube")!, makeRule("deep", "allow", "docs")!],
};
const window = { app: "Code", title: "main.ts - calmora" };

/** A session running for `seconds` one-second ticks, momentum growing all along. */
function runningTicks(seconds: number): SessionState {
  let state = transition(INITIAL_SESSION_STATE, {
    kind: "start",
    atMs: 0,
    id: "bench",
    plannedSec: 24 * 3600,
    environment: "deep",
    intention: null,
    enforcement: "observed",
  });
  for (let second = 1; second <= seconds; second += 1) {
    state = transition(state, { kind: "tick", atMs: second * 1000, idleSec: 0, window }, settings);
  }
  return state;
}

// Per-tick cost is flat when 4 h takes about four times as long as 1 h.
describe("running ticks", () => {
  bench("1 h of ticks (3600 actions)", () => {
    runningTicks(3600);
  });
  bench("4 h of ticks (14400 actions)", () => {
    runningTicks(14_400);
  });
});
