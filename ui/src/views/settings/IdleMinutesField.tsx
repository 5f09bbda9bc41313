import { useId, useState } from "react";
import { IDLE_MINUTES_RANGE } from "../../session/prefs";
import { idleMinutesHint, minutesFromText } from "./minutesFromText";

interface IdleMinutesFieldProps {
  labelledBy: string;
  value: number;
  onChange: (minutes: number) => void;
}

/**
 * The idle minutes as a number field. Whole minutes in range are written at once; anything else is
 * not stored, and the field says what it takes while the stored value stays. What is being typed
 * stays in the field until it loses the focus, when it shows the stored value again.
 */
export function IdleMinutesField({ labelledBy, value, onChange }: IdleMinutesFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const hintId = useId();
  const refused = draft !== null && minutesFromText(draft) === null;
  return (
    <span className="settings-number-field">
      <input
        type="number"
        className="settings-number"
        aria-labelledby={labelledBy}
        aria-describedby={refused ? hintId : undefined}
        aria-invalid={refused || undefined}
        min={IDLE_MINUTES_RANGE.lowest}
        max={IDLE_MINUTES_RANGE.highest}
        step={1}
        inputMode="numeric"
        value={draft ?? String(value)}
        onChange={(event) => {
          const text = event.target.value;
          setDraft(text);
          const minutes = minutesFromText(text);
          if (minutes !== null) onChange(minutes);
        }}
        onBlur={() => setDraft(null)}
      />
      <span id={hintId} className="settings-number-field__hint" aria-live="polite">
        {refused ? idleMinutesHint(value) : ""}
      </span>
    </span>
  );
}
