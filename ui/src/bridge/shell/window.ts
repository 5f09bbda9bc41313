import { requireHost } from "./host";

type WindowAction = "unminimize" | "show" | "set_focus" | "request_user_attention" | "hide";

/** Acts on the window the page runs in. */
export async function windowAction(action: WindowAction): Promise<void> {
  await requireHost().invoke(`plugin:window|${action}`, {});
}

export function windowLabel(): string {
  return requireHost().label;
}
