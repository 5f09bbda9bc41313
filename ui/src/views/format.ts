// The duration formats are shared with the history and the session report.
export { clockDuration, shortDuration } from "../history/formats";

// A formatter is costly to build (the engine resolves the locale and its patterns each time) and the
// running view shows the time of day at every tick, so each locale's formatter is built once.
function cachedFormat(options: Intl.DateTimeFormatOptions): (atMs: number, locale?: string) => string {
  const byLocale = new Map<string | undefined, Intl.DateTimeFormat>();
  return (atMs, locale) => {
    let format = byLocale.get(locale);
    if (format === undefined) {
      format = new Intl.DateTimeFormat(locale, options);
      byLocale.set(locale, format);
    }
    return format.format(atMs);
  };
}

/** The local time of day with two-digit hour and minute, in the user's locale. */
export const timeOfDay = cachedFormat({ hour: "2-digit", minute: "2-digit" });

export const longDate = cachedFormat({ weekday: "long", day: "numeric", month: "long" });

export function greeting(localHour: number): string {
  if (localHour < 5) return "Still up";
  if (localHour < 12) return "Good morning";
  if (localHour < 17) return "Good afternoon";
  return "Good evening";
}

/** "3 minutes", "1 interruption": the count, a space and the noun, with "s" unless the count is 1. */
export function counted(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}

/** "2 sites and 1 app", "3 apps"; empty when both counts are 0. */
export function blockListPhrase(sites: number, apps: number): string {
  const parts: string[] = [];
  if (sites > 0) parts.push(counted(sites, "site"));
  if (apps > 0) parts.push(counted(apps, "app"));
  return parts.join(" and ");
}
