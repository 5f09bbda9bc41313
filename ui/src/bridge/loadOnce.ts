/**
 * Loads a module at its first use and keeps it, so that calls made every second take no import step
 * (each dynamic import is a round of promises through the module loader). A failed load is tried again.
 */
export function loadOnce<T>(load: () => Promise<T>): () => Promise<T> {
  let loaded: Promise<T> | null = null;
  return () => {
    loaded ??= load().catch((error: unknown) => {
      loaded = null;
      throw error;
    });
    return loaded;
  };
}
