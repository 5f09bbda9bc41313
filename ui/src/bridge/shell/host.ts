/** The object the desktop shell injects into every page it hosts. */
export interface ShellHost {
  readonly label: string;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): number;
  unlisten(id: number): void;
}

declare global {
  interface Window {
    __CALMORA__?: ShellHost;
  }
}

export function shellHost(): ShellHost | undefined {
  return typeof window === "undefined" ? undefined : window.__CALMORA__;
}

export function requireHost(): ShellHost {
  const host = shellHost();
  if (!host) throw new Error("The desktop shell is not available.");
  return host;
}
