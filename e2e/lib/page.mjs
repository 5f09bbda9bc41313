// Reading and pressing things in the main window's page, and answering the native save dialog.
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { x } from "./app.mjs";
import { waitFor } from "./webdriver.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const screenshots = resolve(import.meta.dirname, "../../build/e2e-screenshots");

const SHOT_PATIENCE_MS = 500;

/**
 * The window's picture as base64 PNG. WebKit answers a screenshot with the next picture it paints;
 * without compositing (no GPU) a page where nothing moves paints no next picture, and the request
 * would wait for ever. So while it waits, the root's outline flips between nothing and transparent:
 * a repaint that shows nothing.
 */
async function takeScreenshot(app) {
  let answered = false;
  const shot = app.session.command("GET", "/screenshot").finally(() => {
    answered = true;
  });
  const flip = "const root = document.documentElement.style; root.outline = root.outline ? '' : '1px solid transparent';";
  try {
    for (;;) {
      await Promise.race([shot, new Promise((r) => setTimeout(r, SHOT_PATIENCE_MS))]);
      if (answered) return await shot;
      await app.session.execute(flip);
    }
  } finally {
    if (answered) await app.session.execute("document.documentElement.style.outline = '';");
  }
}

/** Saves the window as `name`-dark.png and `name`-light.png for a person to look at. */
export async function screenshot(app, name) {
  mkdirSync(screenshots, { recursive: true });
  for (const scheme of ["dark", "light"]) {
    await app.session.execute("document.documentElement.dataset.scheme = arguments[0];", [scheme]);
    await new Promise((r) => setTimeout(r, 150));
    const png = await takeScreenshot(app);
    writeFileSync(join(screenshots, `${name}-${scheme}.png`), Buffer.from(png, "base64"));
  }
  await app.session.execute("document.documentElement.dataset.scheme = 'dark';");
}

/** Saves the window as it shows now as build/appstream/`name`.png: the screenshots that the AppStream
 *  metadata's screenshot addresses serve. */
export async function appstreamScreenshot(app, name) {
  const folder = resolve(import.meta.dirname, "../../build/appstream");
  mkdirSync(folder, { recursive: true });
  const png = await takeScreenshot(app);
  writeFileSync(join(folder, `${name}.png`), Buffer.from(png, "base64"));
}

export async function click(app, css) {
  const found = await app.session.command("POST", "/element", { using: "css selector", value: css });
  await app.session.command("POST", `/element/${found[ELEMENT]}/click`, {});
}

export async function type(app, css, text) {
  const found = await app.session.command("POST", "/element", { using: "css selector", value: css });
  await app.session.command("POST", `/element/${found[ELEMENT]}/value`, { text });
}

export function pageText(app, css) {
  return app.session.execute("const e = document.querySelector(arguments[0]); return e ? e.textContent : null;", [css]);
}

export function buttonNamed(app, label) {
  return app.session.execute(
    `return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === arguments[0] && !b.disabled);`,
    [label],
  );
}

/** Clicks the enabled button whose text is `label`, once there is one. */
export async function clickButton(app, label) {
  await waitFor(() => buttonNamed(app, label), { what: `the button "${label}"` });
  await app.session.execute(
    `document.querySelector("[data-e2e-target]")?.removeAttribute("data-e2e-target");
     [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled)
       .setAttribute("data-e2e-target", "");`,
    [label],
  );
  await click(app, "[data-e2e-target]");
}

/** Opens the settings dialog from the rail and waits until it shows. */
export async function openSettings(app) {
  await app.session.execute("document.querySelector(\"button[aria-label='Settings']\").click();");
  await waitFor(() => app.session.execute("return !!document.querySelector('[role=dialog] #settings-title');"), {
    what: "the settings dialog",
  });
}

/** Presses a button from inside the page, for buttons whose handler opens a native window. */
export async function pressButton(app, label) {
  await waitFor(() => buttonNamed(app, label), { what: `the button "${label}"` });
  await app.session.execute(
    `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled).click();`,
    [label],
  );
}

export async function startScreenReady(app) {
  await waitFor(() => app.session.execute("return !!document.querySelector('.start-row .primary:not([disabled])');"), {
    what: "the start screen",
  });
}

export async function waitForFocusState(app, state, timeoutMs = 10000) {
  await waitFor(
    async () => (await app.session.execute("return document.querySelector('.focus-page')?.dataset.state ?? null;")) === state,
    { what: `the ${state} view`, timeoutMs },
  );
}

/** Types `path` into the open native save dialog and confirms it. */
export async function answerSaveDialog(app, path) {
  const dialog = await waitFor(
    async () => (await x("xdotool", "search", "--onlyvisible", "--name", "^Save$").catch(() => "")).trim(),
    { what: "the save dialog" },
  );
  const dialogId = Number(dialog.split("\n")[0]);
  await waitFor(
    async () => {
      if ((await app.activeWindowId()) === dialogId) return true;
      await x("xdotool", "windowactivate", String(dialogId)).catch(() => "");
      return false;
    },
    { intervalMs: 300, what: "the save dialog in front" },
  );
  // The dialog maps before its name field takes keys.
  await new Promise((r) => setTimeout(r, 500));
  await x("xdotool", "key", "--clearmodifiers", "ctrl+a");
  await x("xdotool", "type", "--delay", "5", path);
  await x("xdotool", "key", "Return");
}
