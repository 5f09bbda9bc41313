/** Advance widths of the standard Helvetica fonts, in 1/1000 of the font size. */

export type FontStyle = "regular" | "bold";

/** Widths of the characters 32 to 126 as WinAnsiEncoding names them (39 is quotesingle, 96 grave). */
const PRINTABLE_WIDTHS: Record<FontStyle, readonly number[]> = {
  regular: [
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556, 556, 556, 556, 556, 556,
    556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778,
    722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222,
    500, 222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
  ],
  bold: [
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556, 556, 556, 556, 556, 556,
    556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778,
    722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278,
    556, 278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,
  ],
};

/** Characters outside 32 … 126 that WinAnsiEncoding has a byte for and that the report uses. */
export const WIN_ANSI_EXTRAS: ReadonlyMap<string, { byte: number; regular: number; bold: number }> = new Map([
  ["\u2013", { byte: 150, regular: 556, bold: 556 }],
  ["\u2014", { byte: 151, regular: 1000, bold: 1000 }],
  ["\u2018", { byte: 145, regular: 222, bold: 238 }],
  ["\u2019", { byte: 146, regular: 222, bold: 238 }],
  ["\u201C", { byte: 147, regular: 333, bold: 500 }],
  ["\u201D", { byte: 148, regular: 333, bold: 500 }],
  ["\u2022", { byte: 149, regular: 350, bold: 350 }],
  ["\u2026", { byte: 133, regular: 1000, bold: 1000 }],
  ["\u00B7", { byte: 183, regular: 278, bold: 278 }],
]);

const QUESTION_MARK = 63;

/** Width of one character; anything without a known width counts as "?". */
export function characterWidth(character: string, style: FontStyle): number {
  const extra = WIN_ANSI_EXTRAS.get(character);
  if (extra) return extra[style];
  const code = character.codePointAt(0) ?? QUESTION_MARK;
  const printable = code >= 32 && code <= 126 ? code : QUESTION_MARK;
  return PRINTABLE_WIDTHS[style][printable - 32];
}

/** Width of a text in points at `size`. */
export function textWidth(text: string, size: number, style: FontStyle): number {
  let units = 0;
  for (const character of text) units += characterWidth(character, style);
  return (units / 1000) * size;
}
