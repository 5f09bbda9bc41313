/** Characters that mean something in a regular expression and must match literally in a pattern. */
const REGEX_SPECIALS = /[.+?^${}()|[\]\\]/g;

/** How much of a pattern is real text: its length without asterisks and surrounding blanks. */
export function patternSpecificity(pattern: string): number {
  return pattern.replace(/\*/g, "").trim().length;
}

/** Case-insensitive, unanchored search of `text` for `pattern`, where "*" stands for any run of characters. */
export function patternMatches(pattern: string, text: string | null | undefined): boolean {
  const trimmed = pattern.trim();
  if (trimmed === "" || !text) return false;
  const source = trimmed.replace(REGEX_SPECIALS, "\\$&").replace(/\*/g, "[\\s\\S]*");
  return new RegExp(source, "iu").test(text);
}
