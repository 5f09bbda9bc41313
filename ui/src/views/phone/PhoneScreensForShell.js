import { jsx as _jsx } from "react/jsx-runtime";
import { useEngine, useSnapshot } from "../useController";
import { ConnectPhoneCard } from "./ConnectPhoneCard";
import { JoinRequestDialog } from "./JoinRequestDialog";
/** The phone card as the layout, the introduction and settings show it: over the controller's store. */
export function ShellPhoneCard() {
    const engine = useEngine();
    const { storage, deviceId, sentinel } = useSnapshot();
    if (!storage || !deviceId)
        return null;
    const sensing = { enabled: sentinel.enabled, setEnabled: (flag) => engine.setSensingEnabled(flag) };
    return _jsx(ConnectPhoneCard, { storage: storage, deviceId: deviceId, sensing: sensing });
}
/** The join-request prompt over the controller's store; nothing while storage is unavailable. */
export function ShellJoinRequestPrompt() {
    const { storage } = useSnapshot();
    return storage ? _jsx(JoinRequestDialog, { storage: storage }) : null;
}
