import { useEffect, useState } from "react";
import { prefersReducedMotion } from "./appearance";
export const COUNT_UP_MS = 900;
export const COUNT_UP_DELAY_MS = 200;
/** The cubic ease-out of a count-up at `progress` (0..1) towards `target`, rounded. */
export function countUpValue(target, progress) {
    const p = Math.min(1, Math.max(0, progress));
    return Math.round(target * (1 - (1 - p) ** 3));
}
/** Counts from 0 up to `target` after a short delay; at once when motion is reduced or the target is 0. */
export function useCountUp(target) {
    const immediate = target === 0 || prefersReducedMotion();
    const [value, setValue] = useState(immediate ? target : 0);
    useEffect(() => {
        if (immediate) {
            setValue(target);
            return;
        }
        let frame = 0;
        const started = performance.now() + COUNT_UP_DELAY_MS;
        const step = (now) => {
            const progress = (now - started) / COUNT_UP_MS;
            setValue(countUpValue(target, progress));
            if (progress < 1)
                frame = requestAnimationFrame(step);
        };
        frame = requestAnimationFrame(step);
        return () => cancelAnimationFrame(frame);
    }, [target, immediate]);
    return value;
}
