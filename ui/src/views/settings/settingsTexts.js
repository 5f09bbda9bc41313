export const THEME_OPTIONS = [
    { id: "system", label: "System" },
    { id: "light", label: "Light" },
    { id: "dark", label: "Dark" },
];
export const MOTION_OPTIONS = [
    { id: "system", label: "System" },
    { id: "full", label: "Full" },
    { id: "reduced", label: "Reduced" },
];
/** "1 session stored on this machine", "3 sessions stored on this machine". */
export function storedSessionsTitle(count) {
    return `${count} session${count === 1 ? "" : "s"} stored on this machine`;
}
/** Where the sessions live, and whether closing the window loses them. */
export function storageText({ durable, storageError }) {
    if (durable)
        return "Stored on disk, and nowhere else.";
    if (storageError !== null)
        return "In memory only. The database did not open, so closing the window loses them.";
    return "In memory only, until the packaged app is running.";
}
