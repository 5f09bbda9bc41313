import { insideShell } from "./insideShell";
export const EVENT_COMMAND = "calmora://command";
export const EVENT_CLOSE_REQUESTED = "calmora://close-requested";
export const EVENT_INTERSTITIAL = "calmora://interstitial";
export const EVENT_INTERSTITIAL_ANSWER = "calmora://interstitial-answer";
const nothing = () => { };
async function on(event, callback) {
    if (!insideShell)
        return nothing;
    const { listen } = await import("./shell/event");
    return listen(event, callback);
}
async function send(event, payload) {
    if (!insideShell)
        return;
    const { emit } = await import("./shell/event");
    await emit(event, payload);
}
export const onCloseRequested = (callback) => on(EVENT_CLOSE_REQUESTED, callback);
export const onCommand = (callback) => on(EVENT_COMMAND, callback);
export const onInterstitial = (callback) => on(EVENT_INTERSTITIAL, callback);
export const emitInterstitial = (payload) => send(EVENT_INTERSTITIAL, payload);
export const onInterstitialAnswer = (callback) => on(EVENT_INTERSTITIAL_ANSWER, callback);
export const emitInterstitialAnswer = (answer) => send(EVENT_INTERSTITIAL_ANSWER, answer);
