import type { Observable } from "./observable";

/**
 * Calls `changed` with the value this watcher saw last and the one now held, whenever they differ.
 * A change made while others are told of an earlier one reaches each watcher once, as one step.
 */
export function watch<T>(source: Observable<T>, changed: (previous: T, current: T) => void): () => void {
  let seen = source.get();
  return source.subscribe(() => {
    const current = source.get();
    if (current === seen) return;
    const previous = seen;
    seen = current;
    changed(previous, current);
  });
}
