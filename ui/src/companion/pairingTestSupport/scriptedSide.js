/**
 * The desktop as the pairing screens see it, standing in for the native commands:
 * the LAN server is the real one started by the test, the firewall answers are scripted.
 */
export function scriptedSide(port, { addresses = ["192.168.1.20"], statuses = ["allowed"], allow = async () => "allowed", } = {}) {
    const side = {
        firewallChecks: 0,
        windowRaises: 0,
        statuses,
        userAgent: "Mozilla/5.0 (X11; Linux x86_64)",
        startLan: async () => ({ port, addresses }),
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
