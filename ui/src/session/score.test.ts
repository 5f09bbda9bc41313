// @vitest-environment node
import { score } from "./score";

describe("score", () => {
  it.each([
    ["no pauses, two lifts", 1500, 0, 2, { ffi: 88, deepWorkSec: 1320, distractedSec: 180, taxSec: 180, scorable: true }],
    ["a pause and a lift", 1500, 300, 1, { ffi: 74, deepWorkSec: 1110, distractedSec: 390, taxSec: 90, scorable: true }],
    ["90.5 rounds up", 1000, 5, 1, { ffi: 91, deepWorkSec: 905, distractedSec: 95, taxSec: 90, scorable: true }],
    ["exactly the shortest length", 300, 0, 0, { ffi: 100, deepWorkSec: 300, distractedSec: 0, taxSec: 0, scorable: true }],
    ["one second too short", 299, 0, 0, { ffi: 0, deepWorkSec: 0, distractedSec: 0, taxSec: 0, scorable: false }],
    ["too little unpaused time", 600, 301, 0, { ffi: 0, deepWorkSec: 0, distractedSec: 0, taxSec: 0, scorable: false }],
    [
      "the cost is capped at the active time",
      600,
      0,
      10,
      { ffi: 0, deepWorkSec: 0, distractedSec: 600, taxSec: 600, scorable: true },
    ],
    [
      "the cost is capped with a pause",
      1000,
      400,
      10,
      { ffi: 0, deepWorkSec: 0, distractedSec: 1000, taxSec: 600, scorable: true },
    ],
    ["more paused than total", 1000, 2000, 0, { ffi: 0, deepWorkSec: 0, distractedSec: 0, taxSec: 0, scorable: false }],
    ["not a number", NaN, 0, 0, { ffi: 0, deepWorkSec: 0, distractedSec: 0, taxSec: 0, scorable: false }],
  ])("%s", (_name, total, paused, lifts, expected) => {
    expect(score(total, paused, lifts)).toEqual(expected);
  });
});
