import { ENVIRONMENT_IDS, isEnvironment } from "../rules/environments";
export const PREFS_KEY = "desktop.prefs";
export const DEFAULT_PREFS = {
    idleMinutes: 5,
    storeAppNames: false,
    dedicatedSession: true,
    level: "firm",
    strictMode: false,
    scheme: "system",
    motion: "system",
    lastPlannedMin: 25,
    lastEnvironment: "deep",
    introSeen: false,
    starterRulesSeeded: false,
    allowOnlyModes: [],
};
const LEVELS = ["gentle", "firm", "locked"];
const SCHEMES = ["light", "dark", "system"];
const MOTIONS = ["system", "full", "reduced"];
function clampedWhole(value, lowest, highest, fallback) {
    if (typeof value !== "number" || !Number.isFinite(value))
        return fallback;
    return Math.min(highest, Math.max(lowest, Math.round(value)));
}
function oneOf(value, allowed, fallback) {
    return allowed.includes(value) ? value : fallback;
}
/** Idle minutes as the session uses them: rounded and clamped to 1..60, 5 when not a number. */
export function idleMinutesOf(value) {
    return clampedWhole(value, 1, 60, DEFAULT_PREFS.idleMinutes);
}
function levelOf(stored) {
    const dedicated = stored.dedicatedSession !== false;
    if (dedicated && stored.strictMode === true)
        return "locked";
    if (LEVELS.includes(stored.level))
        return stored.level;
    return dedicated ? "firm" : "gentle";
}
/** Preferences from their stored JSON text; anything missing, unreadable or out of range reads as the default. */
export function prefsFromText(text) {
    let parsed = null;
    try {
        parsed = text === null ? null : JSON.parse(text);
    }
    catch {
        parsed = null;
    }
    if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed))
        return { ...DEFAULT_PREFS, allowOnlyModes: [] };
    const stored = parsed;
    const level = levelOf(stored);
    const allowOnly = Array.isArray(stored.allowOnlyModes) ? stored.allowOnlyModes : [];
    return {
        idleMinutes: idleMinutesOf(stored.idleMinutes),
        storeAppNames: stored.storeAppNames === true,
        dedicatedSession: true,
        level,
        strictMode: level === "locked",
        scheme: oneOf(stored.scheme, SCHEMES, DEFAULT_PREFS.scheme),
        motion: oneOf(stored.motion, MOTIONS, DEFAULT_PREFS.motion),
        lastPlannedMin: clampedWhole(stored.lastPlannedMin, 1, 480, DEFAULT_PREFS.lastPlannedMin),
        lastEnvironment: isEnvironment(stored.lastEnvironment) ? stored.lastEnvironment : DEFAULT_PREFS.lastEnvironment,
        introSeen: stored.introSeen === true,
        starterRulesSeeded: stored.starterRulesSeeded === true,
        allowOnlyModes: ENVIRONMENT_IDS.filter((environment) => allowOnly.includes(environment)),
    };
}
export async function readPrefs(storage) {
    return prefsFromText(await storage.getItem(PREFS_KEY));
}
/** Writes the whole preferences document. */
export async function writePrefs(storage, prefs) {
    await storage.setItem(PREFS_KEY, JSON.stringify(prefs));
}
