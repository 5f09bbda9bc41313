// @vitest-environment node
import {
  armPickups,
  disarmPickups,
  provisionalPickup,
  settlePickups,
  signalPickup,
  UNARMED_PICKUP_TRACKER,
  type PickupTracker,
} from "./pickupTracker";
import type { Lift } from "./lifts";

const at = (ss: number) => Date.UTC(2025, 2, 4, 10, 0, ss);
const pickup = (fromSec: number, toSec: number): Lift => ({
  ts: at(fromSec),
  durationSec: toSec - fromSec,
  source: "screen_on",
});

type Step = ["on" | "off" | "settle" | "provisional" | "disarm", number];

function run(steps: Step[]): { tracker: PickupTracker; lifts: Lift[] } {
  let tracker = armPickups(UNARMED_PICKUP_TRACKER).tracker;
  const lifts: Lift[] = [];
  for (const [kind, second] of steps) {
    const step =
      kind === "on"
        ? signalPickup(tracker, "screen_on", at(second))
        : kind === "off"
          ? signalPickup(tracker, "screen_off", at(second))
          : kind === "settle"
            ? settlePickups(tracker, at(second))
            : kind === "provisional"
              ? provisionalPickup(tracker, at(second))
              : disarmPickups(tracker, at(second));
    tracker = step.tracker;
    lifts.push(...step.lifts);
  }
  return { tracker, lifts };
}

describe("pickup tracker", () => {
  it.each<[string, Step[], Lift[], PickupTracker["open"]]>([
    [
      "a screen-on within 2 s of the screen-off continues the pickup",
      [
        ["on", 0],
        ["off", 10],
        ["on", 12],
      ],
      [],
      { startedAtMs: at(0), endedAtMs: null },
    ],
    [
      "exactly 3 s still continues it",
      [
        ["on", 0],
        ["off", 10],
        ["on", 13],
      ],
      [],
      { startedAtMs: at(0), endedAtMs: null },
    ],
    [
      "after 4 s the first is reported and a second opens",
      [
        ["on", 0],
        ["off", 10],
        ["on", 14],
      ],
      [pickup(0, 10)],
      { startedAtMs: at(14), endedAtMs: null },
    ],
    [
      "settling waits more than 3 s after the end",
      [
        ["on", 0],
        ["off", 10],
        ["settle", 13],
      ],
      [],
      { startedAtMs: at(0), endedAtMs: at(10) },
    ],
    [
      "settling reports an ended pickup",
      [
        ["on", 0],
        ["off", 10],
        ["settle", 14],
      ],
      [pickup(0, 10)],
      null,
    ],
    [
      "a repeated screen-on keeps the running pickup",
      [
        ["on", 0],
        ["on", 5],
      ],
      [],
      { startedAtMs: at(0), endedAtMs: null },
    ],
    ["a screen-off without a pickup does nothing", [["off", 5]], [], null],
    [
      "disarming reports a running pickup ended now",
      [
        ["on", 0],
        ["disarm", 30],
      ],
      [pickup(0, 30)],
      null,
    ],
    [
      "disarming reports an ended pickup at its own end",
      [
        ["on", 0],
        ["off", 8],
        ["disarm", 9],
      ],
      [pickup(0, 8)],
      null,
    ],
    [
      "provisional reports grow without closing the pickup",
      [
        ["on", 0],
        ["provisional", 20],
        ["provisional", 40],
      ],
      [pickup(0, 20), pickup(0, 40)],
      { startedAtMs: at(0), endedAtMs: null },
    ],
    [
      "provisional reports nothing for an ended pickup",
      [
        ["on", 0],
        ["off", 5],
        ["provisional", 6],
      ],
      [],
      { startedAtMs: at(0), endedAtMs: at(5) },
    ],
  ])("%s", (_name, steps, lifts, open) => {
    const result = run(steps);
    expect(result.lifts).toEqual(lifts);
    expect(result.tracker.open).toEqual(open);
  });

  it("ignores signals while unarmed, and arming keeps an armed tracker", () => {
    expect(signalPickup(UNARMED_PICKUP_TRACKER, "screen_on", at(0))).toEqual({ tracker: UNARMED_PICKUP_TRACKER, lifts: [] });
    const running = signalPickup(armPickups(UNARMED_PICKUP_TRACKER).tracker, "screen_on", at(0)).tracker;
    expect(armPickups(running).tracker).toBe(running);
    expect(disarmPickups(running, at(1)).tracker).toEqual({ armed: false, open: null });
  });
});
