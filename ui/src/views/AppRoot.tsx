import { useEffect, useState } from "react";
import { currentWindowRole, type WindowRole } from "../bridge";
import { BlockScreen } from "./BlockScreen";
import { mainController } from "./mainController";
import { MainShell } from "./MainShell";

/** Chooses the block screen for the interstitial window and the main shell otherwise. */
export function AppRoot() {
  const [role, setRole] = useState<WindowRole | null>(null);
  useEffect(() => {
    let alive = true;
    currentWindowRole().then((r) => alive && setRole(r));
    return () => {
      alive = false;
    };
  }, []);
  if (role === null) return null;
  return role === "interstitial" ? <BlockScreen /> : <MainShell engine={mainController()} />;
}
