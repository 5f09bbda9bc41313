import type { UnmeasuredSpan } from "./sessionState";

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

/** Local "09:05". */
function clockTime(ms: number): string {
  const date = new Date(ms);
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

function spanSentence(span: UnmeasuredSpan, endedAt: number): string {
  if (span.fromMs >= endedAt) {
    return (
      `Calmora stopped at ${clockTime(span.fromMs)} and was started again at ${clockTime(span.toMs)}, too late ` +
      `for the session to go on, so it was saved as it stood at ${clockTime(span.fromMs)}.`
    );
  }
  return `Calmora was not running from ${clockTime(span.fromMs)} to ${clockTime(span.toMs)}, so that stretch was not measured.`;
}

/**
 * The note a record carries when Calmora was not running for part of the session: when, and that the
 * session is partial; null when everything was measured. `phoneLost` adds that a paired phone went quiet too.
 */
export function unmeasuredNote(spans: readonly UnmeasuredSpan[], endedAt: number, phoneLost: boolean): string | null {
  if (spans.length === 0) return null;
  const sentences = spans.map((span) => spanSentence(span, endedAt));
  if (phoneLost) sentences.push("The paired phone also stopped reporting part way through.");
  sentences.push("This session is marked partial.");
  return sentences.join(" ");
}
