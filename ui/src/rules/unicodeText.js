/** The characters with the Unicode White_Space property (U+0085 among them, U+FEFF not). */
function isWhiteSpace(code) {
    return ((code >= 0x09 && code <= 0x0d) ||
        code === 0x20 ||
        code === 0x85 ||
        code === 0xa0 ||
        code === 0x1680 ||
        (code >= 0x2000 && code <= 0x200a) ||
        code === 0x2028 ||
        code === 0x2029 ||
        code === 0x202f ||
        code === 0x205f ||
        code === 0x3000);
}
/** Removes Unicode white space from both ends; String.prototype.trim differs on U+0085 and U+FEFF. */
export function trimWhiteSpace(text) {
    let start = 0;
    let end = text.length;
    while (start < end && isWhiteSpace(text.charCodeAt(start)))
        start += 1;
    while (end > start && isWhiteSpace(text.charCodeAt(end - 1)))
        end -= 1;
    return start === 0 && end === text.length ? text : text.slice(start, end);
}
