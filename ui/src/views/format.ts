/** Whole seconds, halves rounded up, never below 0. */
function wholeSeconds(seconds: number): number {
  return Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds + 0.5)) : 0;
}

const twoDigits = (value: number) => String(value).padStart(2, "0");

/** 1:02:03 from an hour up, else 4:05; every field after the first has two digits. */
export function clockDuration(seconds: number): string {
  const total = wholeSeconds(seconds);
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const secs = total % 60;
  return hours > 0 ? `${hours}:${twoDigits(minutes)}:${twoDigits(secs)}` : `${minutes}:${twoDigits(secs)}`;
}

/** 1h 5m from an hour up, else 25m. */
export function shortDuration(seconds: number): string {
  const minutes = Math.floor(wholeSeconds(seconds) / 60);
  const hours = Math.floor(minutes / 60);
  return hours > 0 ? `${hours}h ${minutes % 60}m` : `${minutes}m`;
}

/** The local time of day with two-digit hour and minute, in the user's locale. */
export function timeOfDay(atMs: number, locale?: string): string {
  return new Date(atMs).toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit" });
}

export function longDate(atMs: number, locale?: string): string {
  return new Date(atMs).toLocaleDateString(locale, { weekday: "long", day: "numeric", month: "long" });
}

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
