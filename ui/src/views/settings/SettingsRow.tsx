import { useId, type ReactNode } from "react";
import { Icon, type IconName } from "../icons";

/** A titled group of the settings. */
export function SettingsGroup({ title, children }: { title: string; children: ReactNode }) {
  const id = useId();
  return (
    <section className="settings-group" aria-labelledby={id}>
      <h3 id={id} className="label settings-group__title">
        {title}
      </h3>
      {children}
    </section>
  );
}

interface SettingsRowProps {
  icon: IconName;
  title: string;
  text: string;
  /** The row's control; it receives the id of the row's title to label itself with. */
  control: (titleId: string) => ReactNode;
}

/** One setting: icon, title and explanation, and its control at the end. */
export function SettingsRow({ icon, title, text, control }: SettingsRowProps) {
  const titleId = useId();
  return (
    <div className="settings-row">
      <Icon name={icon} size={18} className="settings-row__icon" />
      <div className="settings-row__words">
        <span id={titleId} className="settings-row__title">
          {title}
        </span>
        <span className="settings-row__text">{text}</span>
      </div>
      <div className="settings-row__control">{control(titleId)}</div>
    </div>
  );
}
