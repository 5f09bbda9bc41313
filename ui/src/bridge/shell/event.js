import { requireHost } from "./host";
export function listen(event, handler) {
    const host = requireHost();
    const id = host.listen(event, (payload) => handler(payload));
    return () => host.unlisten(id);
}
export async function emit(event, payload = null) {
    await requireHost().invoke("plugin:event|emit", { event, payload });
}
