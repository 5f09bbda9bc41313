import { trimWhiteSpace } from "./unicodeText";

/** Characters that mean something in a regular expression and must match literally in a pattern. */
const REGEX_SPECIALS = /[.+?^${}()|[\]\\]/g;

/** How much of a pattern is real text: its length without asterisks and surrounding blanks. */
export function patternSpecificity(pattern: string): number {
  return trimWhiteSpace(pattern.replace(/\*/g, "")).length;
}

/** Compiled patterns by pattern text: classification runs every second over the same rules. */
const compiled = new Map<string, RegExp>();
const MOST_COMPILED = 2000;

function compile(trimmed: string): RegExp {
  let expression = compiled.get(trimmed);
  if (!expression) {
    if (compiled.size >= MOST_COMPILED) compiled.clear();
    const source = trimmed.replace(REGEX_SPECIALS, "\\$&").replace(/\*/g, "[\\s\\S]*");
    expression = new RegExp(source, "iu");
    compiled.set(trimmed, expression);
  }
  return expression;
}

/** Case-insensitive, unanchored search of `text` for `pattern`, where "*" stands for any run of characters. */
export function patternMatches(pattern: string, text: string | null | undefined): boolean {
  const trimmed = trimWhiteSpace(pattern);
  if (trimmed === "" || !text) return false;
  return compile(trimmed).test(text);
}
