import type { BlockPolicyRequest, ForegroundInfo, PermissionStatus } from "../bridge";
import type { NativeSide } from "./nativeSide";

export type NativeCall = [name: string, ...args: unknown[]];

/** A stand-in for the native core that answers like the shell and records every call in order. */
export interface FakeNativeSide extends NativeSide {
  calls: NativeCall[];
  foreground: ForegroundInfo | null;
  idleSec: number;
  permissions: PermissionStatus;
  sendCommand(command: string): void;
  answerInterstitial(answer: string): void;
  callsOf(name: string): unknown[][];
}

export function fakeNativeSide(): FakeNativeSide {
  const commandListeners = new Set<(command: string) => void>();
  const answerListeners = new Set<(answer: string) => void>();
  const calls: NativeCall[] = [];
  const record = (name: string, ...args: unknown[]) => {
    calls.push([name, ...args]);
  };
  const fake: FakeNativeSide = {
    calls,
    foreground: null,
    idleSec: 0,
    permissions: { platform: "linux", accessibility: true, screenRecording: true },
    desktop: {
      activeWindow: async () => fake.foreground,
      idleSeconds: async () => fake.idleSec,
      setSleepInhibited: async (inhibited) => record("set_sleep_inhibited", inhibited),
      permissionStatus: async () => fake.permissions,
      openPermissionSettings: async () => {},
      setTrayTitle: async (text) => record("set_tray_title", text),
      setInterstitialVisible: async (visible, minimizeBehind) => record("set_interstitial_visible", visible, minimizeBehind),
    },
    setBlockPolicy: async (policy: BlockPolicyRequest) => record("set_block_policy", policy),
    clearBlockPolicy: async (force: boolean) => record("clear_block_policy", force),
    emitInterstitial: async (payload) => record("emit_interstitial", payload),
    bringWindowForward: async () => record("bring_window_forward"),
    notifySessionEnd: async (title, body) => record("notify_session_end", title, body),
    onCommand: async (callback) => {
      commandListeners.add(callback);
      return () => commandListeners.delete(callback);
    },
    onInterstitialAnswer: async (callback) => {
      answerListeners.add(callback);
      return () => answerListeners.delete(callback);
    },
    sendCommand: (command) => commandListeners.forEach((listener) => listener(command)),
    answerInterstitial: (answer) => answerListeners.forEach((listener) => listener(answer)),
    callsOf: (name) => calls.filter((call) => call[0] === name).map((call) => call.slice(1)),
  };
  return fake;
}
