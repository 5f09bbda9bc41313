import { useEffect, useState } from "react";
import { currentWindowRole, type WindowRole } from "../bridge";
import { BootScreen } from "./BootScreen";

function MainShell() {
  return <BootScreen />;
}

function BlockScreenRoot() {
  return null;
}

/** Chooses the block-screen root for the interstitial window and the main shell otherwise. */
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
  return role === "interstitial" ? <BlockScreenRoot /> : <MainShell />;
}
