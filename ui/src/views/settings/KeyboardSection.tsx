import { DESKTOP_SHORTCUTS, WINDOW_SHORTCUTS, type Shortcut } from "../shortcuts";

function ShortcutList({ label, shortcuts }: { label: string; shortcuts: readonly Shortcut[] }) {
  return (
    <>
      <p className="settings-keys__caption">{label}</p>
      <dl className="settings-keys" aria-label={label}>
        {shortcuts.map((shortcut) => (
          <div key={shortcut.keys} className="settings-keys__row">
            <dt>
              {shortcut.keys.split("+").map((key, index) => (
                <span key={key}>
                  {index > 0 ? "+" : null}
                  <kbd>{key}</kbd>
                </span>
              ))}
            </dt>
            <dd>{shortcut.action}</dd>
          </div>
        ))}
      </dl>
    </>
  );
}

/** Every keyboard shortcut: those of the window, and those that work anywhere on the desktop. */
export function KeyboardSection() {
  return (
    <>
      <ShortcutList label="In Calmora" shortcuts={Object.values(WINDOW_SHORTCUTS)} />
      <ShortcutList label="Anywhere on the desktop, while Calmora runs" shortcuts={Object.values(DESKTOP_SHORTCUTS)} />
    </>
  );
}
