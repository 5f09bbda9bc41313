import { useId, useState, type KeyboardEvent } from "react";
import { enteredPattern } from "../../rules/enteredPattern";

interface AddFieldProps {
  label: string;
  placeholder: string;
  disabled?: boolean;
  /** The list the field adds to, named in the note when an entry is already on it. */
  listName: string;
  /** Whether the list already holds this pattern (compared as rules are: trimmed, in lower case). */
  holds: (pattern: string) => boolean;
  /** Adds the pattern; when that fails, the typed text comes back into an untouched field. */
  onAdd: (pattern: string) => Promise<unknown>;
}

/**
 * One line to type a pattern into: Enter adds it, Escape clears the field. A pasted address is
 * reduced to the site it names; an entry the list already holds is not added again, and the field
 * says so.
 */
export function AddField({ label, placeholder, disabled = false, listName, holds, onAdd }: AddFieldProps) {
  const [text, setText] = useState("");
  const [note, setNote] = useState<string | null>(null);
  const noteId = useId();
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === "Enter") {
      event.preventDefault();
      const pattern = enteredPattern(text);
      if (pattern === null) return;
      setText("");
      if (holds(pattern)) {
        setNote(`${pattern} is already on the ${listName} list.`);
        return;
      }
      setNote(null);
      onAdd(pattern).catch(() => setText((current) => (current === "" ? pattern : current)));
    } else if (event.key === "Escape" && text !== "") {
      event.preventDefault();
      setText("");
    }
  };
  return (
    <>
      <input
        type="text"
        className="shield-add"
        aria-label={label}
        aria-describedby={note ? noteId : undefined}
        placeholder={placeholder}
        value={text}
        disabled={disabled}
        spellCheck={false}
        autoComplete="off"
        autoCorrect="off"
        autoCapitalize="off"
        onChange={(event) => {
          setText(event.target.value);
          setNote(null);
        }}
        onKeyDown={onKeyDown}
      />
      <p id={noteId} className="shield-add__note" aria-live="polite">
        {note}
      </p>
    </>
  );
}
