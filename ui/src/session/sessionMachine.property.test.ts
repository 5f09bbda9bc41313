// @vitest-environment node
import { makeRule, type WindowInfo } from "../rules/rule";
import { elapsedSeconds, pausedSecondsSoFar, remainingSeconds } from "./sessionClock";
import { transition } from "./sessionMachine";
import {
  DEFAULT_SESSION_SETTINGS,
  INITIAL_SESSION_STATE,
  type SessionAction,
  type SessionSettings,
  type SessionState,
} from "./sessionState";

/** Small seeded generator, so every run checks the same sequences. */
function randomSource(seed: number) {
  let value = seed >>> 0;
  const next = () => {
    value = (value + 0x6d2b79f5) >>> 0;
    let mixed = value;
    mixed = Math.imul(mixed ^ (mixed >>> 15), mixed | 1);
    mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 4294967296;
  };
  const pick = <T>(items: readonly T[]): T => items[Math.floor(next() * items.length)];
  return { next, pick };
}

const T0 = Date.UTC(2025, 2, 4, 9, 0, 0);
const windows: (WindowInfo | null)[] = [
  null,
  { app: "Chrome", title: "YouTube" },
  { app: "Code", title: "main.ts" },
  { app: "Calmora", title: "Calmora" },
  { app: "Notepad", title: "todo" },
];
const settings: SessionSettings = {
  ...DEFAULT_SESSION_SETTINGS,
  rules: [makeRule("deep", "block", "youtube")!, makeRule("rapid", "allow", "code")!],
  allowOnlyModes: ["rapid"],
  graceLifts: 2,
};

function randomAction(random: ReturnType<typeof randomSource>, clockMs: number): SessionAction {
  const atMs = random.pick([
    clockMs,
    clockMs + random.next() * 5000,
    clockMs + random.next() * 900_000,
    clockMs - random.next() * 60_000,
    NaN,
  ]);
  const kind = random.pick([
    "start",
    "tick",
    "tick",
    "tick",
    "tick",
    "pause",
    "resume",
    "sentinelLift",
    "sensorLost",
    "backOff",
    "answerIdle",
    "end",
  ] as const);
  switch (kind) {
    case "start":
      return {
        kind,
        atMs,
        id: "x",
        plannedSec: random.pick([0, 60, 300, 1500, -10, 7200.4]),
        environment: random.pick(["deep", "rapid", "learning"] as const),
        intention: random.pick([null, "  ", " focus "]),
        enforcement: random.pick(["observed", "trusted"] as const),
      };
    case "tick":
      return { kind, atMs, idleSec: random.pick([0, 2, 299, 300, 301, 4000, -5, NaN, Infinity]), window: random.pick(windows) };
    case "sentinelLift":
      return {
        kind,
        atMs: atMs - random.next() * 100_000,
        durationSec: random.pick([0, 3.5, 40, -2, NaN]),
        source: random.pick(["screen_on", "sentinel_pause", "x"]),
        graced: random.pick([true, undefined]),
      };
    case "answerIdle":
      return { kind, atMs, countAsFocus: random.next() < 0.5 };
    default:
      return { kind, atMs };
  }
}

/** What must hold after every step; answers the broken invariants by name. */
function brokenInvariants(before: SessionState, after: SessionState): string[] {
  const broken: string[] = [];
  const check = (holds: boolean, name: string) => {
    if (!holds) broken.push(name);
  };
  check(Number.isFinite(after.nowMs) && after.nowMs >= before.nowMs, "time never goes backwards");
  check(elapsedSeconds(after) >= 0, "elapsed seconds are not negative");
  check((remainingSeconds(after) ?? 0) >= 0, "remaining seconds are not negative");
  check(pausedSecondsSoFar(after) >= 0 && after.pausedSec >= 0, "paused seconds are not negative");
  check(after.stretchSec >= 0, "the stretch is not negative");
  check(
    after.lifts.every((lift) => lift.durationSec >= 0 && Number.isFinite(lift.ts)),
    "lifts are well formed",
  );
  if (after.momentum !== before.momentum && after.momentum.length > 0) {
    const sample = after.momentum[after.momentum.length - 1];
    check(sample >= 0.15 && sample <= 1, "momentum stays within 0.15..1");
  }
  if (after.lifecycle !== "ended") {
    check(after.record === null, "only an ended session has a record");
    return broken;
  }
  const record = after.record;
  if (!record) return [...broken, "an ended session has a record"];
  check(record.totalSec >= 0 && record.pausedSec >= 0, "record seconds are not negative");
  check(record.pausedSec <= record.totalSec, "record paused seconds are at most the total");
  check(record.momentum.length <= 120, "record momentum is reduced");
  check(record.startedAtUtc <= record.endedAtUtc, "the record ends after it starts");
  check(record.ffi === null || (record.ffi >= 0 && record.ffi <= 100), "the score is 0..100");
  return broken;
}

describe("random action sequences", () => {
  it.each(Array.from({ length: 40 }, (_, i) => i + 1))("seed %i keeps the machine's invariants", (seed) => {
    const random = randomSource(seed);
    const thresholdSettings = { ...settings, idleThresholdSec: random.pick([60, 300, 900]) };
    let state: SessionState = INITIAL_SESSION_STATE;
    let clockMs = T0;
    const broken = new Set<string>();
    for (let step = 0; step < 400; step += 1) {
      const next = transition(state, randomAction(random, clockMs), thresholdSettings);
      for (const name of brokenInvariants(state, next)) broken.add(name);
      state = next;
      clockMs = Math.max(clockMs, state.nowMs) + 1000;
    }
    expect([...broken]).toEqual([]);
  });
});
