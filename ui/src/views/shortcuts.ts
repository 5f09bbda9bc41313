/** A keyboard shortcut: the keys as shown, the same keys for aria-keyshortcuts, and what it does. */
export interface Shortcut {
  keys: string;
  aria: string;
  action: string;
}

/** Inside Calmora's window. */
export const WINDOW_SHORTCUTS = {
  focus: { keys: "Ctrl+1", aria: "Control+1", action: "Show the Focus page" },
  shield: { keys: "Ctrl+2", aria: "Control+2", action: "Show the Shield page" },
  journey: { keys: "Ctrl+3", aria: "Control+3", action: "Show the Journey page" },
  settings: { keys: "Ctrl+,", aria: "Control+,", action: "Open the settings" },
  begin: { keys: "Space", aria: "Space", action: "Begin a session from the Focus page (hold it to lock one in)" },
  close: { keys: "Esc", aria: "Escape", action: "Close a dialog or a list" },
} as const satisfies Record<string, Shortcut>;

/** Anywhere on the desktop while Calmora runs (unless another program already holds the keys). */
export const DESKTOP_SHORTCUTS = {
  start: { keys: "Ctrl+Shift+S", aria: "Control+Shift+S", action: "Start a session with the last length and focus mode" },
  pause: { keys: "Ctrl+Shift+P", aria: "Control+Shift+P", action: "Pause the session" },
  resume: { keys: "Ctrl+Shift+R", aria: "Control+Shift+R", action: "Resume the session" },
  end: { keys: "Ctrl+Shift+E", aria: "Control+Shift+E", action: "End the session" },
} as const satisfies Record<string, Shortcut>;

/** The tooltip ("Shield (Ctrl+2)") and the accessible shortcut of a control. */
export function shortcutProps(label: string, ...shortcuts: Shortcut[]): { title: string; "aria-keyshortcuts": string } {
  return {
    title: `${label} (${shortcuts.map((shortcut) => shortcut.keys).join(" or ")})`,
    "aria-keyshortcuts": shortcuts.map((shortcut) => shortcut.aria).join(" "),
  };
}
