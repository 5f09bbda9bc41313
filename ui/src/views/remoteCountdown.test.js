import { remoteRemainingAt } from "./remoteCountdown";
describe("the remote countdown", () => {
    it.each([
        ["running, 10.4 s after the reading", { remainingSec: 600, readAtMs: 0, running: true }, 10_400, 590],
        ["running, half a second after", { remainingSec: 600, readAtMs: 0, running: true }, 500, 600],
        ["paused, long after", { remainingSec: 600, readAtMs: 0, running: false }, 100_000, 600],
        ["running out", { remainingSec: 5, readAtMs: 0, running: true }, 9000, 0],
    ])("%s", (_name, countdown, atMs, expected) => {
        expect(remoteRemainingAt(countdown, atMs)).toBe(expected);
    });
});
