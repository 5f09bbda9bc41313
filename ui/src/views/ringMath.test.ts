import {
  arcFractionShown,
  arcStepIsVisible,
  glowOpacity,
  initialLength,
  lengthForDrag,
  lengthForKey,
  RING_CIRCUMFERENCE,
  turnFraction,
} from "./ringMath";

describe("the ring's length", () => {
  it.each([
    [200, 180],
    [3, 5],
    [25, 25],
  ])("a stored length of %s shows %s", (stored, shown) => {
    expect(initialLength(stored)).toBe(shown);
  });

  it.each([
    ["clockwise past the top from 175", 175, 0.02, 180],
    ["anticlockwise past the top from 10", 10, 0.98, 5],
    ["to a quarter turn", 60, 0.25, 45],
    ["near the start", 50, 0.01, 5],
    ["to the nearest step", 90, 0.3, 55],
  ])("dragging %s", (_name, current, fraction, expected) => {
    expect(lengthForDrag(current, fraction)).toBe(expected);
  });

  it.each([
    [25, "ArrowUp", 30],
    [25, "ArrowRight", 30],
    [25, "ArrowDown", 20],
    [5, "ArrowLeft", 5],
    [170, "PageUp", 180],
    [10, "PageDown", 5],
    [90, "Home", 5],
    [90, "End", 180],
    [90, "a", null],
  ])("at %s, %s gives %s", (current, key, expected) => {
    expect(lengthForKey(current, key)).toBe(expected);
  });

  it.each([
    [0, -1, 0],
    [1, 0, 0.25],
    [0, 1, 0.5],
    [-1, 0, 0.75],
  ])("a pointer at (%s, %s) from the centre is %s of a turn", (dx, dy, fraction) => {
    expect(turnFraction(dx, dy)).toBeCloseTo(fraction);
  });
});

describe("the running arc and glow", () => {
  it("draws the arc to the nearest half drawing unit", () => {
    const unit = 1 / RING_CIRCUMFERENCE;
    const half = arcFractionShown(0.5);
    expect(Math.abs(half - 0.5)).toBeLessThanOrEqual(unit / 4);
    expect(arcFractionShown(0.5 + unit / 10)).toBe(half);
    expect(arcFractionShown(0.5 + unit)).toBeCloseTo(half + unit, 9);
  });

  it.each([
    [0, 0.5],
    [2500, 0.75],
    [5000, 1],
    [7500, 0.75],
    [10_000, 0.5],
    [-2500, 0.75],
  ])("the glow %s ms into its breath has the opacity %s", (ms, opacity) => {
    expect(glowOpacity(ms)).toBeCloseTo(opacity);
  });

  it("gives the glow one of the 51 values in hundredths, whatever the clock reads", () => {
    const texts = new Set<string>();
    for (let ms = 1_767_225_600_123; ms < 1_767_225_600_123 + 3_600_000; ms += 1000 + (ms % 7)) {
      texts.add(String(glowOpacity(ms)));
    }
    expect(texts.size).toBeLessThanOrEqual(51);
    for (const text of texts) expect(text).toMatch(/^(0\.\d{1,2}|1)$/);
  });
});

describe("arcStepIsVisible", () => {
  it.each([
    [60, true],
    [1043, true],
    [1500, false],
    [0, false],
  ])("a %s s session moves its arc visibly each second: %s", (plannedSec, visible) => {
    expect(arcStepIsVisible(plannedSec)).toBe(visible);
  });
});
