import type { PhoneScreensSide } from "../../views/phone/pairingSide";
import { lanServerOnPort } from "./lanServerProcess";

export interface ScriptedSide extends PhoneScreensSide {
  firewallChecks: number;
  windowRaises: number;
  /** Firewall statuses answered in turn; the last one repeats. */
  statuses: string[];
}

/**
 * The desktop as the pairing screens see it, standing in for the native commands:
 * the LAN server is the real one started by the test (which also registers this
 * computer's device, as the bridge does), the firewall answers are scripted.
 */
export function scriptedSide(
  port: number,
  {
    addresses = ["192.168.1.20"],
    statuses = ["allowed"],
    allow = async () => "allowed",
  }: { addresses?: string[]; statuses?: string[]; allow?: () => Promise<string> } = {},
): ScriptedSide {
  const side: ScriptedSide = {
    firewallChecks: 0,
    windowRaises: 0,
    statuses,
    userAgent: "Mozilla/5.0 (X11; Linux x86_64)",
    startLan: async () => ({ port, addresses }),
    registerDesktop: (request) => lanServerOnPort(port).registerDesktop(request),
    firewallStatus: async () => {
      const status = side.statuses[Math.min(side.firewallChecks, side.statuses.length - 1)];
      side.firewallChecks += 1;
      return status;
    },
    firewallAllow: allow,
    bringWindowForward: async () => {
      side.windowRaises += 1;
    },
  };
  return side;
}
