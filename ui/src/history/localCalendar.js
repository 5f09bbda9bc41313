/** Days and weeks on the user's local calendar, stepped by date so a daylight-saving change moves no boundary. */
const SHORT_WEEKDAYS_FROM_SUNDAY = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const SHORT_MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
const MONTHS = [
    "January",
    "February",
    "March",
    "April",
    "May",
    "June",
    "July",
    "August",
    "September",
    "October",
    "November",
    "December",
];
export const MS_PER_DAY = 86_400_000;
/** Local midnight of the day `days` calendar days after the day of `ms`. */
export function localMidnight(ms, days = 0) {
    const date = new Date(ms);
    return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days).getTime();
}
/** Monday 0 … Sunday 6 of the local day of `ms`. */
export function weekdayIndex(ms) {
    return (new Date(ms).getDay() + 6) % 7;
}
/** Whole calendar days from the local day of `fromMs` to that of `toMs`. */
export function calendarDaysBetween(fromMs, toMs) {
    return Math.round((localMidnight(toMs) - localMidnight(fromMs)) / MS_PER_DAY);
}
function twoDigits(value) {
    return String(value).padStart(2, "0");
}
function dateText(year, monthIndex, day) {
    return `${String(year).padStart(4, "0")}-${twoDigits(monthIndex + 1)}-${twoDigits(day)}`;
}
/** YYYY-MM-DD of the local day of `ms`. */
export function localDateText(ms) {
    const date = new Date(ms);
    return dateText(date.getFullYear(), date.getMonth(), date.getDate());
}
/** YYYY-MM-DD of the UTC day of `ms`. */
export function utcDateText(ms) {
    const date = new Date(ms);
    return dateText(date.getUTCFullYear(), date.getUTCMonth(), date.getUTCDate());
}
/** Local 24-hour "HH:MM". */
export function localTimeOfDay(ms) {
    const date = new Date(ms);
    return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}
/** Hours on the local clock since the day's midnight, with fraction. */
export function localClockHours(ms) {
    const date = new Date(ms);
    return date.getHours() + date.getMinutes() / 60 + date.getSeconds() / 3600 + date.getMilliseconds() / 3_600_000;
}
export function shortWeekday(ms) {
    return SHORT_WEEKDAYS_FROM_SUNDAY[new Date(ms).getDay()];
}
export function shortMonth(ms) {
    return SHORT_MONTHS[new Date(ms).getMonth()];
}
export function monthName(ms) {
    return MONTHS[new Date(ms).getMonth()];
}
