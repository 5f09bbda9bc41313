import { trimWhiteSpace } from "./unicodeText";
/** How much of a pattern is real text: its length without asterisks and surrounding blanks. */
export function patternSpecificity(pattern) {
    return trimWhiteSpace(pattern.replace(/\*/g, "")).length;
}
/**
 * Case-insensitive, unanchored search of `text` for `pattern`, where "*" stands for any run of
 * characters and every other character is literal.
 */
export function patternMatches(pattern, text) {
    return !!text && patternMatchesLowerCased(pattern, text.toLowerCase());
}
/**
 * `patternMatches` for a text already lower-cased, so one window can be tested against many rules.
 * The text between asterisks must occur in order; finding each piece at its earliest place decides
 * this in linear time, where a backtracking regular expression could hang for a pattern with many asterisks.
 */
export function patternMatchesLowerCased(pattern, lowerCasedText) {
    const trimmed = trimWhiteSpace(pattern);
    if (trimmed === "" || lowerCasedText === "")
        return false;
    let from = 0;
    for (const piece of trimmed.toLowerCase().split("*")) {
        if (piece === "")
            continue;
        const found = lowerCasedText.indexOf(piece, from);
        if (found < 0)
            return false;
        from = found + piece.length;
    }
    return true;
}
