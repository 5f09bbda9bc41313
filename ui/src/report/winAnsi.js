import { WIN_ANSI_EXTRAS } from "./fontWidths";
const QUESTION_MARK = "?";
const ESCAPED = new Set(["\\", "(", ")"]);
/**
 * A text as the bytes of a PDF string literal in WinAnsiEncoding, one char per byte (codes 0 … 255):
 * characters the encoding lacks become "?", and backslashes and parentheses are escaped.
 */
export function winAnsiLiteral(text) {
    let bytes = "";
    for (const character of text) {
        const extra = WIN_ANSI_EXTRAS.get(character);
        const code = character.codePointAt(0) ?? 0;
        const byte = extra ? String.fromCharCode(extra.byte) : code >= 32 && code <= 255 ? character : QUESTION_MARK;
        bytes += ESCAPED.has(byte) ? `\\${byte}` : byte;
    }
    return bytes;
}
