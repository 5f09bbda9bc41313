/** The number a minutes field holds; null for an empty or unreadable field, which writes nothing. */
export function minutesFromText(text) {
    if (text.trim() === "")
        return null;
    const minutes = Number(text);
    return Number.isFinite(minutes) ? minutes : null;
}
