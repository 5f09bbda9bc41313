// The duration formats are shared with the history and the session report.
export { clockDuration, shortDuration } from "../history/formats";
/** The local time of day with two-digit hour and minute, in the user's locale. */
export function timeOfDay(atMs, locale) {
    return new Date(atMs).toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit" });
}
export function longDate(atMs, locale) {
    return new Date(atMs).toLocaleDateString(locale, { weekday: "long", day: "numeric", month: "long" });
}
export function greeting(localHour) {
    if (localHour < 5)
        return "Still up";
    if (localHour < 12)
        return "Good morning";
    if (localHour < 17)
        return "Good afternoon";
    return "Good evening";
}
/** "3 minutes", "1 interruption": the count, a space and the noun, with "s" unless the count is 1. */
export function counted(count, noun) {
    return `${count} ${noun}${count === 1 ? "" : "s"}`;
}
/** "2 sites and 1 app", "3 apps"; empty when both counts are 0. */
export function blockListPhrase(sites, apps) {
    const parts = [];
    if (sites > 0)
        parts.push(counted(sites, "site"));
    if (apps > 0)
        parts.push(counted(apps, "app"));
    return parts.join(" and ");
}
