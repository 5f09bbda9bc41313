import { blockListPhrase, clockDuration, counted, greeting, shortDuration } from "./format";
describe("durations", () => {
    it.each([
        [3723, "1:02:03", "1h 2m"],
        [245, "4:05", "4m"],
        [0, "0:00", "0m"],
        [-5, "0:00", "0m"],
        [1500, "25:00", "25m"],
        [3900, "1:05:00", "1h 5m"],
        [59.5, "1:00", "1m"],
    ])("%s seconds: clock %s, short %s", (seconds, clock, short) => {
        expect(clockDuration(seconds)).toBe(clock);
        expect(shortDuration(seconds)).toBe(short);
    });
});
describe("phrases", () => {
    it.each([
        [4, "Still up"],
        [5, "Good morning"],
        [11, "Good morning"],
        [12, "Good afternoon"],
        [16, "Good afternoon"],
        [17, "Good evening"],
    ])("greets at %s o'clock with %s", (hour, text) => {
        expect(greeting(hour)).toBe(text);
    });
    it.each([
        [2, 1, "2 sites and 1 app"],
        [1, 0, "1 site"],
        [0, 3, "3 apps"],
        [0, 0, ""],
    ])("%s sites and %s apps read %j", (sites, apps, text) => {
        expect(blockListPhrase(sites, apps)).toBe(text);
    });
    it("counts in the singular only for one", () => {
        expect([0, 1, 2].map((n) => counted(n, "minute"))).toEqual(["0 minutes", "1 minute", "2 minutes"]);
    });
});
