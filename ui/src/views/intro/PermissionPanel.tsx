import { useEffect } from "react";
import { detectionLevel } from "../../controller/detectionLevel";
import { Icon } from "../icons";
import { useEngine, useSnapshot } from "../useController";
import { detectionDescription, permissionCardText, showsTrustedMode, TRUSTED_MODE_TEXT } from "./permissionTexts";
import "./permissions.css";

/** One sentence on what this computer can see, for the current permissions. */
export function DetectionDescription({ className }: { className?: string }) {
  const { permissions } = useSnapshot();
  return <p className={className}>{detectionDescription(detectionLevel(permissions))}</p>;
}

/**
 * The permissions sensing relies on. Read again whenever the window gains the focus, so that a
 * permission granted in the system's settings shows up when the user comes back.
 */
export function PermissionPanel() {
  const engine = useEngine();
  const { permissions } = useSnapshot();

  useEffect(() => {
    const reread = () => void engine.refreshPermissions();
    window.addEventListener("focus", reread);
    return () => window.removeEventListener("focus", reread);
  }, [engine]);

  const level = detectionLevel(permissions);
  return (
    <div className="permission-panel">
      <div className="permission-panel__card">
        <Icon name={level === "none" ? "eye" : "check"} size={18} />
        <p>{permissionCardText(permissions.platform, permissions.sensing)}</p>
      </div>
      {showsTrustedMode(level) ? <p className="banner permission-panel__banner">{TRUSTED_MODE_TEXT}</p> : null}
    </div>
  );
}
