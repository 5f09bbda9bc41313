import { jsx as _jsx } from "react/jsx-runtime";
import { useState } from "react";
import { minutesFromText } from "./minutesFromText";
/**
 * The idle minutes as a number field. Every readable change is written at once; what is being typed
 * stays in the field until it loses the focus, when it shows the stored value again.
 */
export function IdleMinutesField({ labelledBy, value, onChange }) {
    const [draft, setDraft] = useState(null);
    return (_jsx("input", { type: "number", className: "settings-number", "aria-labelledby": labelledBy, min: 1, max: 60, step: 1, inputMode: "numeric", value: draft ?? String(value), onChange: (event) => {
            const text = event.target.value;
            setDraft(text);
            const minutes = minutesFromText(text);
            if (minutes !== null)
                onChange(minutes);
        }, onBlur: () => setDraft(null) }));
}
