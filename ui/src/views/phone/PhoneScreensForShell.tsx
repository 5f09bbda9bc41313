import { useSnapshot } from "../useController";
import { ConnectPhoneCard } from "./ConnectPhoneCard";
import { JoinRequestDialog } from "./JoinRequestDialog";

/** The phone card as the layout, the introduction and settings show it: over the controller's store. */
export function ShellPhoneCard() {
  const { storage, deviceId } = useSnapshot();
  if (!storage || !deviceId) return null;
  return <ConnectPhoneCard storage={storage} deviceId={deviceId} sensing={null} />;
}

/** The join-request prompt over the controller's store; nothing while storage is unavailable. */
export function ShellJoinRequestPrompt() {
  const { storage } = useSnapshot();
  return storage ? <JoinRequestDialog storage={storage} /> : null;
}
