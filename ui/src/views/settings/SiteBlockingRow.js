import { jsx as _jsx } from "react/jsx-runtime";
import { useSnapshot } from "../useController";
import { SettingsRow } from "./SettingsRow";
import { siteBlockingRowView } from "./siteBlockingRowView";
/** Whether browsers refuse blocked sites, with the one-time set-up that makes them, and which way it works here. */
export function SiteBlockingRow({ useSiteBlocking }) {
    const siteBlocking = useSiteBlocking();
    const { permissions } = useSnapshot();
    const view = siteBlockingRowView(siteBlocking, permissions.siteBlockingMode);
    return (_jsx(SettingsRow, { icon: "globe", title: view.title, text: view.text, control: () => (_jsx("button", { type: "button", className: "secondary settings-small", disabled: !view.buttonEnabled, onClick: siteBlocking.setUp, children: view.buttonLabel })) }));
}
