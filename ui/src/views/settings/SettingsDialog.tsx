import { useState, type ReactNode } from "react";
import { Dialog } from "../Dialog";
import { Icon } from "../icons";
import { DetectionDescription, PermissionPanel } from "../intro/PermissionPanel";
import { SegmentedChoice } from "../SegmentedChoice";
import { useEngine, useSnapshot } from "../useController";
import { DeleteAllConfirm } from "./DeleteAllConfirm";
import { IdleMinutesField } from "./IdleMinutesField";
import { KeyboardSection } from "./KeyboardSection";
import { SettingsGroup, SettingsRow } from "./SettingsRow";
import type { SiteBlockingControl } from "./siteBlockingRowView";
import { SiteBlockingRow } from "./SiteBlockingRow";
import { MOTION_OPTIONS, storageText, storedSessionsTitle, THEME_OPTIONS } from "./settingsTexts";
import "./settings.css";

export interface SettingsDialogProps {
  onClose: () => void;
  /** The Connect-your-phone card; the Devices group shows only with it. */
  phoneCard?: ReactNode;
  /**
   * The hook that reads and sets up browser site blocking; called while the dialog is open, so the
   * status is read once when it opens. The Site blocking group shows only with it.
   */
  useSiteBlocking?: () => SiteBlockingControl;
}

/** The settings: every change is written to the preferences at once, so there is no save button. */
export function SettingsDialog({ onClose, phoneCard, useSiteBlocking }: SettingsDialogProps) {
  const engine = useEngine();
  const { prefs, scheme, history, durable, storageError, permissions } = useSnapshot();
  const [confirmingDelete, setConfirmingDelete] = useState(false);

  return (
    <Dialog wide labelledBy="settings-title" onDismiss={onClose}>
      {(close) => (
        <>
          <header className="settings__header">
            <h2 id="settings-title">Settings</h2>
            <button type="button" className="settings__close" aria-label="Close settings" title="Close settings" onClick={close}>
              <Icon name="x" size={18} />
            </button>
          </header>
          <div className="settings__body">
            {phoneCard ? <SettingsGroup title="Devices">{phoneCard}</SettingsGroup> : null}

            <SettingsGroup title="Appearance">
              <SettingsRow
                icon={scheme === "light" ? "sun" : "moon"}
                title="Theme"
                text="System follows your desktop."
                control={() => (
                  <SegmentedChoice
                    label="Theme"
                    options={THEME_OPTIONS}
                    value={prefs.scheme}
                    onChange={(chosen) => engine.updatePrefs({ scheme: chosen })}
                  />
                )}
              />
              <SettingsRow
                icon="wind"
                title="Motion"
                text="Reduced keeps fades and drops movement."
                control={() => (
                  <SegmentedChoice
                    label="Motion"
                    options={MOTION_OPTIONS}
                    value={prefs.motion}
                    onChange={(chosen) => engine.updatePrefs({ motion: chosen })}
                  />
                )}
              />
            </SettingsGroup>

            <SettingsGroup title="Behaviour">
              <SettingsRow
                icon="clock"
                title="Pause after this many minutes without input"
                text="The pause is backdated to when the input stopped, not to when it was noticed."
                control={(titleId) => (
                  <IdleMinutesField
                    labelledBy={titleId}
                    value={prefs.idleMinutes}
                    onChange={(minutes) => engine.updatePrefs({ idleMinutes: minutes })}
                  />
                )}
              />
              <SettingsRow
                icon="eye"
                title="Record which app interrupted a session"
                text="Off by default. With it off, an interruption is stored as a time and a source and nothing else; the count and the score are identical either way. Window titles are never stored."
                control={(titleId) => (
                  <button
                    type="button"
                    role="switch"
                    className="settings-switch"
                    aria-labelledby={titleId}
                    aria-checked={prefs.storeAppNames}
                    onClick={() => engine.updatePrefs({ storeAppNames: !prefs.storeAppNames })}
                  >
                    <span className="settings-switch__knob" aria-hidden="true" />
                  </button>
                )}
              />
            </SettingsGroup>

            <SettingsGroup title="Keyboard">
              <KeyboardSection />
            </SettingsGroup>

            <SettingsGroup title="Permissions">
              <DetectionDescription className="settings__description" />
              <PermissionPanel />
            </SettingsGroup>

            {useSiteBlocking ? (
              <SettingsGroup title="Site blocking">
                <SiteBlockingRow useSiteBlocking={useSiteBlocking} />
              </SettingsGroup>
            ) : null}

            <SettingsGroup title="Your data">
              <SettingsRow
                icon="trash"
                title={storedSessionsTitle(history.length)}
                text={storageText({ durable, storageError })}
                control={() => (
                  <button type="button" className="settings-danger" onClick={() => setConfirmingDelete(true)}>
                    Delete all sessions
                  </button>
                )}
              />
            </SettingsGroup>
          </div>
          <footer className="settings__footer">
            <p>Everything stays on your devices.</p>
            {permissions.version ? <p>Calmora {permissions.version}</p> : null}
          </footer>
          {confirmingDelete ? <DeleteAllConfirm onDismiss={() => setConfirmingDelete(false)} /> : null}
        </>
      )}
    </Dialog>
  );
}
