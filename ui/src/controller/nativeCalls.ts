import type { Unlisten } from "../bridge";

export const ignore = () => {};

/** Runs a native call whose failure is ignored; the promise resolves once it has answered either way. */
export function settled(call: () => Promise<unknown>): Promise<void> {
  try {
    return call().then(ignore, ignore);
  } catch {
    // A synchronous failure of a native call is ignored like an asynchronous one.
    return Promise.resolve();
  }
}

export function settle(call: () => Promise<unknown>): void {
  void settled(call);
}

/** Listeners registered with the native side; closing removes those known and any that arrive later. */
export interface Listening {
  listen(subscribe: Promise<Unlisten>): void;
  close(): void;
}

export function listening(): Listening {
  let closed = false;
  const unlisteners: Unlisten[] = [];
  return {
    listen(subscribe) {
      subscribe.then((unlisten) => (closed ? unlisten() : unlisteners.push(unlisten))).catch(ignore);
    },
    close() {
      closed = true;
      for (const unlisten of unlisteners.splice(0)) unlisten();
    },
  };
}
