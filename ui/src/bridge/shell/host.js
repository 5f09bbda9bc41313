export function shellHost() {
    return typeof window === "undefined" ? undefined : window.__CALMORA__;
}
export function requireHost() {
    const host = shellHost();
    if (!host)
        throw new Error("The desktop shell is not available.");
    return host;
}
