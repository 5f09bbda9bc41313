const DARK_QUERY = "(prefers-color-scheme: dark)";
const REDUCED_QUERY = "(prefers-reduced-motion: reduce)";
function query(text) {
    return typeof window !== "undefined" && typeof window.matchMedia === "function" ? window.matchMedia(text) : null;
}
/** "dark" when the system prefers a dark colour scheme, else "light" (also where it cannot be asked). */
export function systemScheme() {
    return query(DARK_QUERY)?.matches ? "dark" : "light";
}
export function onSystemSchemeChange(callback) {
    const list = query(DARK_QUERY);
    if (!list)
        return () => { };
    list.addEventListener("change", callback);
    return () => list.removeEventListener("change", callback);
}
export function applyScheme(scheme) {
    document.documentElement.dataset.scheme = scheme;
    document.documentElement.style.colorScheme = scheme;
}
export function applyMotion(motion) {
    if (motion === "system")
        delete document.documentElement.dataset.motion;
    else
        document.documentElement.dataset.motion = motion;
}
/** True for data-motion "reduced", false for "full", otherwise the system's setting. */
export function prefersReducedMotion() {
    const motion = document.documentElement.dataset.motion;
    if (motion === "reduced")
        return true;
    if (motion === "full")
        return false;
    return query(REDUCED_QUERY)?.matches ?? false;
}
