import { requireHost } from "./host";

export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return requireHost().invoke(command, args) as Promise<T>;
}
