import { codeDisplay, connectionStatusLine, firewallAllowFailureText, lastSeenLabel, platformLabel, secondsLeft, } from "./pairingLabels";
const NOW = Date.parse("2026-03-02T10:00:00.000Z");
const ago = (seconds) => new Date(NOW - seconds * 1000).toISOString();
describe("platform labels", () => {
    it.each([
        ["ios", "iPhone"],
        ["android", "Android"],
        ["macos", "Mac"],
        ["windows", "Windows"],
        ["linux", "Linux"],
        ["tizen", "tizen"],
        ["", ""],
    ])("%j shows as %j", (platform, label) => {
        expect(platformLabel(platform)).toBe(label);
    });
});
describe("last-seen label", () => {
    it.each([
        [null, "Never connected"],
        [undefined, "Never connected"],
        ["yesterday", null],
        [ago(0), "Active now"],
        [ago(-30), "Active now"],
        [ago(89), "Active now"],
        [ago(90), "2 minutes ago"],
        [ago(149), "2 minutes ago"],
        [ago(150), "3 minutes ago"],
        [ago(3599), "60 minutes ago"],
        [ago(3600), "1 hours ago"],
        [ago(5400), "2 hours ago"],
        [ago(86_399), "24 hours ago"],
        [ago(86_400), "1 days ago"],
        [ago(3 * 86_400 + 43_200), "4 days ago"],
    ])("%j reads %j", (seen, label) => {
        expect(lastSeenLabel(seen, NOW)).toBe(label);
    });
});
describe("code display", () => {
    it.each([
        ["123456", "123 456"],
        ["000042", "000 042"],
    ])("%s shows as %s", (code, shown) => {
        expect(codeDisplay(code)).toBe(shown);
    });
    it.each([
        [1200, 2],
        [1000, 1],
        [999, 1],
        [120_000, 120],
        [0, 0],
        [-5000, 0],
    ])("expiring %i ms ahead leaves %i seconds", (aheadMs, seconds) => {
        expect(secondsLeft(new Date(NOW + aheadMs).toISOString(), NOW)).toBe(seconds);
    });
    it("leaves no seconds when the expiry does not parse", () => {
        expect(secondsLeft("soon", NOW)).toBe(0);
    });
});
describe("status line", () => {
    const phone = (name) => ({
        id: name || "unnamed",
        name,
        platform: "android",
        createdAtUtc: ago(100),
        lastSeenAtUtc: ago(10),
        isCurrent: false,
    });
    it.each([
        [[], "Optional. No phone is connected, and everything stays on this computer."],
        [[phone("Pixel")], "Connected to Pixel."],
        [[phone("")], "Connected to your phone."],
        [[phone("Pixel"), phone("iPhone")], "Connected to 2 phones."],
    ])("%#: %s", (others, line) => {
        expect(connectionStatusLine(others)).toBe(line);
    });
});
describe("firewall failure texts", () => {
    it.each([
        ["declined", /was not given permission/],
        ["firewall_failed (3)", /could not change the setting \(firewall_failed \(3\)\)/],
    ])("%s", (error, text) => {
        expect(firewallAllowFailureText(error)).toMatch(text);
    });
});
