import { detectionLevel } from "../../controller/detectionLevel";
import { detectionDescription, permissionCardText, showsTrustedMode } from "./permissionTexts";

describe("permission texts", () => {
  it.each([
    [
      "linux",
      /^Nothing to set up\. On Linux, Calmora can already see which app is in front/,
      /^Calmora sees the app in front/,
      false,
    ],
    ["windows", /^Nothing to set up\. On Windows, Calmora/, /^Calmora sees the app in front/, false],
    ["haiku", /^Nothing to set up\. On this desktop, Calmora/, /^Calmora sees the app in front/, false],
    ["unknown", /^Running outside the desktop shell/, /^Not watching anything/, true],
  ])("on %s", (platform, card, description, trusted) => {
    const level = detectionLevel({ platform, accessibility: false, screenRecording: false });
    expect(permissionCardText(platform)).toMatch(card);
    expect(detectionDescription(level)).toMatch(description);
    expect(showsTrustedMode(level)).toBe(trusted);
  });

  it("ends the desktop card with what happens during a session", () => {
    expect(permissionCardText("linux")).toMatch(/Calmora blocks it until the session ends\.$/);
  });
});
