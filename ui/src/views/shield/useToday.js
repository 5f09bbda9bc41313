import { useEffect, useState } from "react";
import { msUntilNextDay } from "../../history/schedule";
import { localMidnight } from "../../history/localCalendar";
export const NOW_MARKER_INTERVAL_MS = 30_000;
/** Local midnight of the current day, moving on by itself just after each midnight. */
export function useToday() {
    const [today, setToday] = useState(() => localMidnight(Date.now()));
    useEffect(() => {
        const timer = setTimeout(() => setToday(localMidnight(Date.now())), msUntilNextDay(Date.now()));
        return () => clearTimeout(timer);
    }, [today]);
    return today;
}
/** The current time for the marker on today's row: refreshed every 30 s, and at once when the day turns. */
export function useMarkerTime(today) {
    const [now, setNow] = useState(() => Date.now());
    useEffect(() => {
        setNow(Date.now());
        const timer = setInterval(() => setNow(Date.now()), NOW_MARKER_INTERVAL_MS);
        return () => clearInterval(timer);
    }, [today]);
    return now;
}
