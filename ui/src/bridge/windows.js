import { insideShell } from "./insideShell";
async function shellWindow() {
    return import("./shell/window");
}
async function ignoringFailure(step) {
    try {
        await step();
    }
    catch {
        // Each step is best effort; the next one still runs.
    }
}
export async function bringWindowForward() {
    if (!insideShell)
        return;
    const { windowAction } = await shellWindow();
    await ignoringFailure(() => windowAction("unminimize"));
    await ignoringFailure(() => windowAction("show"));
    await ignoringFailure(() => windowAction("set_focus"));
    await ignoringFailure(() => windowAction("request_user_attention"));
}
export async function hideCurrentWindow() {
    if (!insideShell)
        return;
    const { windowAction } = await shellWindow();
    await windowAction("hide");
}
export async function currentWindowRole() {
    if (!insideShell)
        return "main";
    const { windowLabel } = await shellWindow();
    return windowLabel() === "interstitial" ? "interstitial" : "main";
}
