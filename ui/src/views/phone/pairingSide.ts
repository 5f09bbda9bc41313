import { bringWindowForward, lanFirewallAllow, lanFirewallStatus, startLan } from "../../bridge";
import type { PairingSide } from "../../companion/pairing";

/** What the pairing screens ask of the desktop: the LAN server, the firewall and the window. */
export interface PhoneScreensSide extends PairingSide {
  firewallAllow(): Promise<string>;
  bringWindowForward(): Promise<void>;
}

export function shellPhoneScreensSide(): PhoneScreensSide {
  return {
    startLan,
    firewallStatus: lanFirewallStatus,
    firewallAllow: lanFirewallAllow,
    bringWindowForward,
    userAgent: navigator.userAgent,
  };
}
