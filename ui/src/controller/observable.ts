export type Listener = () => void;

/** A value that views read through subscriptions (the shape useSyncExternalStore expects). */
export interface Observable<T> {
  get(): T;
  subscribe(listener: Listener): () => void;
}

export interface Holder<T> extends Observable<T> {
  set(value: T): void;
}

export function holder<T>(initial: T): Holder<T> {
  let value = initial;
  const listeners = new Set<Listener>();
  return {
    get: () => value,
    set(next) {
      value = next;
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
