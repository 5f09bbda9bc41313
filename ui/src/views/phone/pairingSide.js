import { bringWindowForward, lanFirewallAllow, lanFirewallStatus, startLan } from "../../bridge";
export function shellPhoneScreensSide() {
    return {
        startLan,
        firewallStatus: lanFirewallStatus,
        firewallAllow: lanFirewallAllow,
        bringWindowForward,
        userAgent: navigator.userAgent,
    };
}
