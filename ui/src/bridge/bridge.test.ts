import { describe, expect, it } from "vitest";
import * as bridge from "./index";

describe("the bridge in an ordinary browser tab", () => {
  it("knows it is outside the shell", () => {
    expect(bridge.insideShell).toBe(false);
  });

  it("answers every desktop call with its fallback", async () => {
    const desktop = bridge.desktopBridge();
    expect(bridge.desktopBridge()).toBe(desktop);
    expect(await desktop.activeWindow()).toBeNull();
    expect(await desktop.idleSeconds()).toBe(0);
    expect(await desktop.permissionStatus()).toEqual({
      platform: "unknown",
      accessibility: false,
      screenRecording: false,
    });
    await expect(desktop.setSleepInhibited(true)).resolves.toBeUndefined();
    await expect(desktop.openPermissionSettings("screenRecording")).resolves.toBeUndefined();
    await expect(desktop.setTrayTitle("Deep · 24:00")).resolves.toBeUndefined();
    await expect(desktop.setInterstitialVisible(true, true)).resolves.toBeUndefined();
  });

  it("answers the stand-alone calls with their fallbacks", async () => {
    await expect(bridge.quitApp()).resolves.toBeUndefined();
    await expect(bridge.startLan()).rejects.toThrow("Pairing works in the installed Calmora app, not in a browser tab.");
    expect(await bridge.lanFirewallStatus()).toBe("allowed");
    expect(await bridge.lanFirewallAllow()).toBe("allowed");
    expect(await bridge.callNative("active_window")).toBeNull();
    expect(await bridge.setBlockPolicy({ apps: ["steam"], domains: ["youtube.com"], endsAt: 1, strict: false })).toBeNull();
    expect(await bridge.clearBlockPolicy()).toBeNull();
    expect(await bridge.siteBlockingSetup()).toBeNull();
    expect(await bridge.siteBlockingStatus()).toBeNull();
  });

  it("treats the window as the main one and leaves window actions and events inert", async () => {
    expect(await bridge.currentWindowRole()).toBe("main");
    await expect(bridge.bringWindowForward()).resolves.toBeUndefined();
    await expect(bridge.hideCurrentWindow()).resolves.toBeUndefined();
    const unlisteners = await Promise.all([
      bridge.onCloseRequested(() => {}),
      bridge.onCommand(() => {}),
      bridge.onInterstitial(() => {}),
      bridge.onInterstitialAnswer(() => {}),
    ]);
    for (const unlisten of unlisteners) expect(() => unlisten()).not.toThrow();
    await expect(bridge.emitInterstitial({ app: "x" })).resolves.toBeUndefined();
    await expect(bridge.emitInterstitialAnswer("back")).resolves.toBeUndefined();
  });
});
