import { idleWatch, resetIdleWatch, sampleIdle, type IdleWatch } from "./idleWatch";

const at = (time: string) => Date.parse(`2026-03-02T${time}.000Z`);

function run(watch: IdleWatch, samples: [idleSec: number, time: string][]) {
  const signals = [];
  for (const [idleSec, time] of samples) {
    const step = sampleIdle(watch, idleSec, at(time));
    watch = step.watch;
    signals.push(step.signal && { kind: step.signal.kind, at: new Date(step.signal.atMs).toISOString().slice(11, 19) });
  }
  return signals;
}

describe("the idle watch", () => {
  it.each([
    ["the first sample only records", [[400, "10:05:00"]], [null]],
    [
      "going idle is back-dated to when input stopped",
      [
        [0, "10:04:58"],
        [300, "10:05:00"],
      ],
      [null, { kind: "screen_off", at: "10:00:00" }],
    ],
    [
      "input coming back signals now",
      [
        [0, "10:00:00"],
        [301, "10:05:01"],
        [1, "10:06:00"],
      ],
      [null, { kind: "screen_off", at: "10:00:00" }, { kind: "screen_on", at: "10:06:00" }],
    ],
    [
      "no change, no signal",
      [
        [0, "10:00:00"],
        [10, "10:00:10"],
        [299, "10:04:59"],
      ],
      [null, null, null],
    ],
  ] as const)("%s", (_name, samples, expected) => {
    expect(run(idleWatch(300), samples as unknown as [number, string][])).toEqual(expected);
  });

  it("forgets the last state on reset", () => {
    const idle = sampleIdle(idleWatch(60), 100, at("10:00:00")).watch;
    expect(sampleIdle(resetIdleWatch(idle), 0, at("10:01:00")).signal).toBeNull();
  });
});
