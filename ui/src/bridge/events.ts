import { insideShell } from "./insideShell";
import { loadOnce } from "./loadOnce";
import type { ShellCommandId } from "./types";

export const EVENT_COMMAND = "calmora://command";
export const EVENT_CLOSE_REQUESTED = "calmora://close-requested";
export const EVENT_INTERSTITIAL = "calmora://interstitial";
export const EVENT_INTERSTITIAL_ANSWER = "calmora://interstitial-answer";
/** Sent when the user opens the session-end notification: the main window comes forward to show how it ended. */
export const EVENT_SHOW_DONE = "calmora://show-done";
/** Sent each time enforcement closes a blocked app or tab: the name it counts the close under and what matched. */
export const EVENT_BLOCKED_CLOSED = "calmora://blocked-closed";

export interface BlockedClosed {
  name: string;
  matched: string;
}

export type Unlisten = () => void;

const nothing: Unlisten = () => {};
const shellEvent = loadOnce(() => import("./shell/event"));

async function on<T>(event: string, callback: (payload: T) => void): Promise<Unlisten> {
  if (!insideShell) return nothing;
  const { listen } = await shellEvent();
  return listen<T>(event, callback);
}

async function send(event: string, payload: unknown): Promise<void> {
  if (!insideShell) return;
  const { emit } = await shellEvent();
  await emit(event, payload);
}

export const onCloseRequested = (callback: (payload: null) => void) => on(EVENT_CLOSE_REQUESTED, callback);
export const onCommand = (callback: (command: ShellCommandId) => void) => on(EVENT_COMMAND, callback);
export const onInterstitial = <T>(callback: (payload: T | null) => void) => on(EVENT_INTERSTITIAL, callback);
export const emitInterstitial = (payload: unknown) => send(EVENT_INTERSTITIAL, payload);
export const onInterstitialAnswer = (callback: (answer: string) => void) => on(EVENT_INTERSTITIAL_ANSWER, callback);
export const emitInterstitialAnswer = (answer: string) => send(EVENT_INTERSTITIAL_ANSWER, answer);
export const onBlockedClosed = (callback: (closed: BlockedClosed) => void) => on(EVENT_BLOCKED_CLOSED, callback);
export const onShowDone = (callback: (payload: null) => void) => on(EVENT_SHOW_DONE, callback);
