import { useState, type KeyboardEvent } from "react";
import { enteredPattern } from "./editorAccess";

interface AddFieldProps {
  label: string;
  placeholder: string;
  disabled?: boolean;
  /** Adds the pattern; when that fails, the typed text comes back into an untouched field. */
  onAdd: (pattern: string) => Promise<unknown>;
}

/** One line to type a pattern into: Enter adds it, Escape clears the field. */
export function AddField({ label, placeholder, disabled = false, onAdd }: AddFieldProps) {
  const [text, setText] = useState("");
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === "Enter") {
      event.preventDefault();
      const pattern = enteredPattern(text);
      if (pattern === null) return;
      setText("");
      onAdd(pattern).catch(() => setText((current) => (current === "" ? pattern : current)));
    } else if (event.key === "Escape" && text !== "") {
      event.preventDefault();
      setText("");
    }
  };
  return (
    <input
      type="text"
      className="shield-add"
      aria-label={label}
      placeholder={placeholder}
      value={text}
      disabled={disabled}
      spellCheck={false}
      autoComplete="off"
      autoCorrect="off"
      autoCapitalize="off"
      onChange={(event) => setText(event.target.value)}
      onKeyDown={onKeyDown}
    />
  );
}
