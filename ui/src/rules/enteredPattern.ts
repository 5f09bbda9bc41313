import { patternSpecificity } from "./patterns";
import { trimWhiteSpace } from "./unicodeText";

const DOMAIN = /^[a-z0-9.-]+\.[a-z]{2,}$/;

function withoutPrefix(text: string, prefix: string): string {
  return text.startsWith(prefix) ? text.slice(prefix.length) : text;
}

/**
 * The bare domain of a web address, reduced the way the native side reduces a blocked site: lower
 * case, without "http://" and then "https://", cut at the first "/", "?" or ":", without leading
 * "*." and "www." and trailing dots. Null unless the text is an address (it had a scheme, a path, a
 * query, a port or "www.") that leaves a domain: a plain word or domain is a pattern of its own.
 */
export function addressDomain(text: string): string | null {
  let rest = withoutPrefix(withoutPrefix(text.toLowerCase(), "http://"), "https://");
  const lowered = text.toLowerCase();
  let address = rest !== lowered;
  const cut = rest.search(/[/?:]/);
  if (cut >= 0) {
    address = true;
    rest = rest.slice(0, cut);
  }
  while (rest.startsWith("*.")) rest = rest.slice(2);
  while (rest.startsWith("www.")) {
    address = true;
    rest = rest.slice(4);
  }
  while (rest.endsWith(".")) rest = rest.slice(0, -1);
  return address && DOMAIN.test(rest) ? rest : null;
}

/**
 * The pattern for what was typed or pasted into a rules field: an address is reduced to the site it
 * names ("https://www.Example.com/path" is example.com), anything else kept as typed, trimmed. Null
 * when the text can make no rule (blank, or asterisks and blanks alone).
 */
export function enteredPattern(text: string): string | null {
  const trimmed = trimWhiteSpace(text);
  if (trimmed === "" || patternSpecificity(trimmed) === 0) return null;
  return addressDomain(trimmed) ?? trimmed;
}
