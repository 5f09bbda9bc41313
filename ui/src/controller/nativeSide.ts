import {
  bringWindowForward,
  clearBlockPolicy,
  desktopBridge,
  emitInterstitial,
  notifySessionEnd,
  onCommand,
  onInterstitialAnswer,
  setBlockPolicy,
  type BlockPolicyRequest,
  type DesktopBridge,
  type Unlisten,
} from "../bridge";

/** Everything the controller asks of the native core, as the bridge offers it. */
export interface NativeSide {
  desktop: DesktopBridge;
  setBlockPolicy(policy: BlockPolicyRequest): Promise<unknown>;
  clearBlockPolicy(force: boolean): Promise<unknown>;
  emitInterstitial(payload: unknown): Promise<void>;
  onCommand(callback: (command: string) => void): Promise<Unlisten>;
  onInterstitialAnswer(callback: (answer: string) => void): Promise<Unlisten>;
  bringWindowForward(): Promise<void>;
  notifySessionEnd(title: string, body: string): Promise<void>;
}

export function bridgeNativeSide(): NativeSide {
  return {
    desktop: desktopBridge(),
    setBlockPolicy,
    clearBlockPolicy,
    emitInterstitial,
    onCommand,
    onInterstitialAnswer,
    bringWindowForward,
    notifySessionEnd,
  };
}
