/** `recent`'s count: rounded down and not below 0; anything that is not a number gives 0. */
export function recentCount(count) {
    return Number.isFinite(count) ? Math.max(0, Math.floor(count)) : 0;
}
