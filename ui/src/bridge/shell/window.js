import { requireHost } from "./host";
/** Acts on the window the page runs in. */
export async function windowAction(action) {
    await requireHost().invoke(`plugin:window|${action}`, {});
}
export function windowLabel() {
    return requireHost().label;
}
