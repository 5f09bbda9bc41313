// @vitest-environment node
import {
  applyGrace,
  countedLifts,
  forgivenLifts,
  graceAllowance,
  liftLabel,
  mergeLifts,
  normaliseSource,
  type Lift,
} from "./lifts";

const at = (hh: number, mm: number, ss = 0) => Date.UTC(2025, 2, 4, hh, mm, ss);
const lift = (ts: number, durationSec: number, source: Lift["source"] = "screen_on", extra: Partial<Lift> = {}): Lift => ({
  ts,
  durationSec,
  source,
  ...extra,
});

describe("normaliseSource", () => {
  it.each([
    ["manual", "manual"],
    ["screen_on", "screen_on"],
    ["app_switch", "app_switch"],
    ["override", "override"],
    ["idle", "idle"],
    ["sentinel_pause", "sentinel_pause"],
    ["background", "app_switch"],
    ["foreground_app", "app_switch"],
    ["device_activity", "screen_on"],
    ["SCREEN_ON", "manual"],
    ["toString", "manual"],
    [undefined, "manual"],
    [42, "manual"],
  ])("%j becomes %s", (value, expected) => {
    expect(normaliseSource(value)).toBe(expected);
  });
});

describe("liftLabel", () => {
  it.each([
    [{ source: "manual" }, "Paused by you"],
    [{ source: "screen_on", detail: "Phone" }, "Picked up the phone"],
    [{ source: "app_switch" }, "Switched to another app"],
    [{ source: "app_switch", detail: "  Slack " }, "Opened Slack"],
    [{ source: "app_switch", detail: "   " }, "Switched to another app"],
    [{ source: "override" }, "Went past a block"],
    [{ source: "override", detail: "YouTube" }, "Went past the block on YouTube"],
    [{ source: "idle" }, "No activity on the computer"],
    [{ source: "sentinel_pause" }, "Phone call"],
    [{ source: "teleport" }, "Interruption"],
  ])("%j reads %j", (value, expected) => {
    expect(liftLabel(value)).toBe(expected);
  });
});

describe("counted and forgiven lifts", () => {
  it("counts graced lifts apart", () => {
    const lifts = [lift(1, 0), lift(2, 0, "sentinel_pause", { graced: true }), lift(3, 0, "idle", { graced: false })];
    expect(countedLifts(lifts)).toBe(2);
    expect(forgivenLifts(lifts)).toBe(1);
  });
});

describe("mergeLifts", () => {
  const existing = [lift(at(10, 0), 10), lift(at(10, 5), 3, "idle")];

  it.each<[string, Lift[], Lift[]]>([
    ["a shorter repeat keeps the existing lift", [lift(at(10, 0), 4)], existing],
    ["a longer repeat replaces it", [lift(at(10, 0), 25)], [lift(at(10, 0), 25), existing[1]]],
    [
      "the same time with another source stays apart",
      [lift(at(10, 0), 4, "sentinel_pause")],
      [existing[0], lift(at(10, 0), 4, "sentinel_pause"), existing[1]],
    ],
    ["new lifts go in time order", [lift(at(9, 0), 1)], [lift(at(9, 0), 1), ...existing]],
    [
      "repeats inside the incoming list keep the longest",
      [lift(at(11, 0), 2), lift(at(11, 0), 7), lift(at(11, 0), 5)],
      [...existing, lift(at(11, 0), 7)],
    ],
  ])("%s", (_name, incoming, expected) => {
    expect(mergeLifts(existing, incoming)).toEqual(expected);
  });

  it("answers the existing list itself when nothing changed", () => {
    expect(mergeLifts(existing, [lift(at(10, 0), 1)])).toBe(existing);
    expect(mergeLifts(existing, [])).toBe(existing);
  });

  it("keeps the later of existing duplicates at the place of the first, and sorts stably", () => {
    const messy = [lift(at(10, 5), 1, "idle"), lift(at(10, 0), 1), lift(at(10, 5), 2, "idle"), lift(at(10, 0), 9, "manual")];
    expect(mergeLifts(messy, [])).toEqual([lift(at(10, 0), 1), lift(at(10, 0), 9, "manual"), lift(at(10, 5), 2, "idle")]);
  });

  it("counts a missing duration as 0", () => {
    const unmeasured = { ts: at(10, 0), source: "screen_on" } as Lift;
    expect(mergeLifts([unmeasured], [lift(at(10, 0), 0)])).toEqual([unmeasured]);
    expect(mergeLifts([unmeasured], [lift(at(10, 0), 1)])).toEqual([lift(at(10, 0), 1)]);
  });
});

describe("applyGrace", () => {
  const lifts = [lift(at(10, 5), 1), lift(at(10, 1), 1), lift(at(10, 3), 1)];
  const gracedAt = (result: readonly Lift[]) => result.map((entry) => entry.graced === true);

  it.each<[string, unknown, boolean[]]>([
    ["grace 2 forgives the two earliest", 2, [false, true, true]],
    ["grace 7 counts as 5", 7, [true, true, true]],
    ["grace 1.4 rounds to 1", 1.4, [false, true, false]],
    ["text counts as 0", "two", [false, false, false]],
    ["a negative number counts as 0", -3, [false, false, false]],
    ["infinity counts as 0", Infinity, [false, false, false]],
  ])("%s", (_name, allowance, expected) => {
    expect(gracedAt(applyGrace(lifts, allowance))).toEqual(expected);
  });

  it("leaves lifts that arrived graced out of the allowance and breaks ties by list order", () => {
    const withCall = [
      lift(at(10, 0), 30, "sentinel_pause", { graced: true }),
      lift(at(10, 2), 1),
      lift(at(10, 2), 2, "idle"),
      lift(at(10, 1), 1),
    ];
    expect(gracedAt(applyGrace(withCall, 2))).toEqual([true, true, false, true]);
    expect(applyGrace(withCall, 0)).toBe(withCall);
  });

  it.each([
    [0, 0],
    [2.5, 3],
    [5, 5],
    [6, 5],
    [NaN, 0],
    [null, 0],
  ])("graceAllowance(%j) is %i", (value, expected) => {
    expect(graceAllowance(value)).toBe(expected);
  });
});
