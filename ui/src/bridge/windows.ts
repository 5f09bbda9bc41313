import { insideShell } from "./insideShell";
import { loadOnce } from "./loadOnce";

export type WindowRole = "main" | "interstitial";

const shellWindow = loadOnce(() => import("./shell/window"));

async function ignoringFailure(step: () => Promise<void>): Promise<void> {
  try {
    await step();
  } catch {
    // Each step is best effort; the next one still runs.
  }
}

export async function bringWindowForward(): Promise<void> {
  if (!insideShell) return;
  const { windowAction } = await shellWindow();
  await ignoringFailure(() => windowAction("unminimize"));
  await ignoringFailure(() => windowAction("show"));
  await ignoringFailure(() => windowAction("set_focus"));
  await ignoringFailure(() => windowAction("request_user_attention"));
}

export async function hideCurrentWindow(): Promise<void> {
  if (!insideShell) return;
  const { windowAction } = await shellWindow();
  await windowAction("hide");
}

export async function currentWindowRole(): Promise<WindowRole> {
  if (!insideShell) return "main";
  const { windowLabel } = await shellWindow();
  return windowLabel() === "interstitial" ? "interstitial" : "main";
}
