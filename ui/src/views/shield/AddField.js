import { jsx as _jsx } from "react/jsx-runtime";
import { useState } from "react";
import { enteredPattern } from "./editorAccess";
/** One line to type a pattern into: Enter adds it, Escape clears the field. */
export function AddField({ label, placeholder, disabled = false, onAdd }) {
    const [text, setText] = useState("");
    const onKeyDown = (event) => {
        if (event.nativeEvent.isComposing)
            return;
        if (event.key === "Enter") {
            event.preventDefault();
            const pattern = enteredPattern(text);
            if (pattern === null)
                return;
            setText("");
            onAdd(pattern).catch(() => setText((current) => (current === "" ? pattern : current)));
        }
        else if (event.key === "Escape" && text !== "") {
            event.preventDefault();
            setText("");
        }
    };
    return (_jsx("input", { type: "text", className: "shield-add", "aria-label": label, placeholder: placeholder, value: text, disabled: disabled, spellCheck: false, autoComplete: "off", autoCorrect: "off", autoCapitalize: "off", onChange: (event) => setText(event.target.value), onKeyDown: onKeyDown }));
}
