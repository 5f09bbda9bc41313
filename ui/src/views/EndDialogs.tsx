import { useState } from "react";
import { Dialog } from "./Dialog";
import { counted } from "./format";
import { matchesStopWord, STOP_WORD } from "./stopWord";

interface EndDialogProps {
  focusedMinutes: number;
  onEnd: () => void;
  onDismiss: () => void;
}

/** "End session" ends and closes; "Keep focusing", focused first, only closes. */
export function EndOrKeepActions({ onEnd, close }: { onEnd: () => void; close: () => void }) {
  return (
    <div className="dialog__actions">
      <button
        type="button"
        className="secondary"
        onClick={() => {
          onEnd();
          close();
        }}
      >
        End session
      </button>
      <button type="button" className="primary" data-autofocus onClick={close}>
        Keep focusing
      </button>
    </div>
  );
}

export function GentleEndDialog({ focusedMinutes, onEnd, onDismiss }: EndDialogProps) {
  return (
    <Dialog role="alertdialog" labelledBy="gentle-end-title" describedBy="gentle-end-text" onDismiss={onDismiss}>
      {(close) => (
        <>
          <h2 id="gentle-end-title">End this session?</h2>
          <p id="gentle-end-text">
            You’ve focused for <strong>{counted(focusedMinutes, "minute")}</strong>. That still counts.
          </p>
          <EndOrKeepActions onEnd={onEnd} close={close} />
        </>
      )}
    </Dialog>
  );
}

export function FirmEndDialog({ onEnd, onDismiss }: Omit<EndDialogProps, "focusedMinutes">) {
  const [typed, setTyped] = useState("");
  const matches = matchesStopWord(typed);
  return (
    <Dialog role="alertdialog" labelledBy="firm-end-title" describedBy="firm-end-text" onDismiss={onDismiss}>
      {(close) => {
        const endIfTyped = () => {
          if (!matchesStopWord(typed)) return;
          onEnd();
          close();
        };
        return (
          <>
            <h2 id="firm-end-title">Ending early?</h2>
            <p id="firm-end-text">
              You set this session so future-you wouldn’t have to decide. If you really need to stop, type the word below.
            </p>
            <label className="label" htmlFor="firm-end-word">
              Type: <strong>{STOP_WORD}</strong>
            </label>
            <input
              id="firm-end-word"
              className="intention"
              data-autofocus
              autoComplete="off"
              autoCorrect="off"
              autoCapitalize="off"
              spellCheck={false}
              value={typed}
              onChange={(event) => setTyped(event.target.value)}
              onPaste={(event) => event.preventDefault()}
              onDrop={(event) => event.preventDefault()}
              onKeyDown={(event) => {
                if (event.key === "Enter") {
                  event.preventDefault();
                  endIfTyped();
                }
              }}
            />
            <div className="dialog__actions">
              <button type="button" className="secondary" disabled={!matches} onClick={endIfTyped}>
                End session
              </button>
              <button type="button" className="primary" onClick={close}>
                Keep focusing
              </button>
            </div>
          </>
        );
      }}
    </Dialog>
  );
}
