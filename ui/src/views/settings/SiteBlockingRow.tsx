import { useSnapshot } from "../useController";
import { SettingsRow } from "./SettingsRow";
import { siteBlockingRowView, type SiteBlockingControl } from "./siteBlockingRowView";

/** Whether browsers refuse blocked sites, with the one-time set-up that makes them, and which way it works here. */
export function SiteBlockingRow({ useSiteBlocking }: { useSiteBlocking: () => SiteBlockingControl }) {
  const siteBlocking = useSiteBlocking();
  const { permissions } = useSnapshot();
  const view = siteBlockingRowView(siteBlocking, permissions.siteBlockingMode);
  return (
    <SettingsRow
      icon="globe"
      title={view.title}
      text={view.text}
      control={() => (
        <button type="button" className="secondary settings-small" disabled={!view.buttonEnabled} onClick={siteBlocking.setUp}>
          {view.buttonLabel}
        </button>
      )}
    />
  );
}
