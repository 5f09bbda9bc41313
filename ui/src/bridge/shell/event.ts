import { requireHost } from "./host";

export type Unlisten = () => void;

export function listen<T>(event: string, handler: (payload: T) => void): Unlisten {
  const host = requireHost();
  const id = host.listen(event, (payload) => handler(payload as T));
  return () => host.unlisten(id);
}

export async function emit(event: string, payload: unknown = null): Promise<void> {
  await requireHost().invoke("plugin:event|emit", { event, payload });
}
