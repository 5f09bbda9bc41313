import type { DesktopSensing } from "../../bridge";
import { detectionLevel } from "../../controller/detectionLevel";
import { desktopSupportText } from "./desktopSupportTexts";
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

  const sensing = (desktop: string, flags: Partial<Omit<DesktopSensing, "desktop">>): DesktopSensing => ({
    desktop,
    foregroundWindow: false,
    windowTitles: false,
    idleTime: false,
    closeTabs: false,
    minimize: false,
    ...flags,
  });
  const all = { foregroundWindow: true, windowTitles: true, idleTime: true, closeTabs: true, minimize: true };

  it.each<[string, DesktopSensing, string, RegExp | null]>([
    ["X11 with everything", sensing("x11", all), "app-and-title", null],
    [
      "sway",
      sensing("sway", { ...all, closeTabs: false }),
      "app-and-title",
      /^On sway, these work: the app in front, window titles, time away from the keyboard and minimising a blocked window behind the block screen\. Not available here: closing blocked browser tabs\. A blocked site still brings up the block screen; with site blocking on, browsers refuse it too\.$/,
    ],
    [
      "GNOME before its extension runs",
      sensing("gnome", { idleTime: true }),
      "none",
      /^On GNOME \(Wayland\), these work: time away from the keyboard\. Not available here: the app in front, .*Calmora's GNOME Shell extension tells it which window is in front, and GNOME Shell loads a new extension only when you log in: log out and in once\. If it still does not work, turn on “Calmora focus” in the Extensions app\.$/,
    ],
    ["Plasma, installed from the package", sensing("kde", all), "app-and-title", null],
    [
      "Plasma, run without the package's desktop entry",
      sensing("kde", { ...all, closeTabs: false }),
      "app-and-title",
      /^On KDE Plasma \(Wayland\), these work: .*\. Not available here: closing blocked browser tabs\. KWin lets Calmora close tabs only when it is installed from its package, whose desktop entry allows it\. A blocked site still brings up the block screen; with site blocking on, browsers refuse it too\.$/,
    ],
    [
      "Plasma with nothing",
      sensing("kde", {}),
      "none",
      /^On KDE Plasma \(Wayland\), none of these is available: .*KWin did not run Calmora's window script: check that KWin scripts are not turned off, or sign in with “Plasma \(X11\)”\. Time away is not measured here: pause the session when you step away\.$/,
    ],
    ["no session", sensing("none", {}), "none", /Calmora found no graphical session \(Wayland or X11\) to watch\./],
  ])("on %s the level and the desktop's text follow what works", (_case, desktop, level, text) => {
    const permissions = { platform: "linux", accessibility: false, screenRecording: false, sensing: desktop };
    expect(detectionLevel(permissions)).toBe(level);
    if (text === null) {
      expect(desktopSupportText(desktop)).toBeNull();
      expect(permissionCardText("linux", desktop)).toMatch(/^Nothing to set up\. On Linux/);
    } else {
      expect(desktopSupportText(desktop)).toMatch(text);
      expect(permissionCardText("linux", desktop)).toBe(`Nothing to grant. ${desktopSupportText(desktop)}`);
    }
  });

  it("ends the desktop card with what happens during a session", () => {
    expect(permissionCardText("linux")).toMatch(/Calmora blocks it until the session ends\.$/);
  });
});
