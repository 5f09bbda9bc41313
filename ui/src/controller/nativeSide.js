import { bringWindowForward, clearBlockPolicy, desktopBridge, emitInterstitial, onCommand, onInterstitialAnswer, setBlockPolicy, } from "../bridge";
export function bridgeNativeSide() {
    return {
        desktop: desktopBridge(),
        setBlockPolicy,
        clearBlockPolicy,
        emitInterstitial,
        onCommand,
        onInterstitialAnswer,
        bringWindowForward,
    };
}
