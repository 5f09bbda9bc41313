import { IDLE_MINUTES_RANGE } from "../../session/prefs";

/** The idle minutes a field's text holds: whole minutes within the range; null for anything else, which is not stored. */
export function minutesFromText(text: string): number | null {
  if (text.trim() === "") return null;
  const minutes = Number(text);
  if (!Number.isInteger(minutes)) return null;
  return minutes >= IDLE_MINUTES_RANGE.lowest && minutes <= IDLE_MINUTES_RANGE.highest ? minutes : null;
}

/** What the field says while its text is not a value it can keep. */
export function idleMinutesHint(kept: number): string {
  return `Enter whole minutes from ${IDLE_MINUTES_RANGE.lowest} to ${IDLE_MINUTES_RANGE.highest}. It stays at ${kept} until then.`;
}
