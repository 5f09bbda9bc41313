import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useState } from "react";
import { Dialog } from "./Dialog";
import { counted } from "./format";
import { matchesStopWord, STOP_WORD } from "./stopWord";
/** "End session" ends and closes; "Keep focusing", focused first, only closes. */
export function EndOrKeepActions({ onEnd, close }) {
    return (_jsxs("div", { className: "dialog__actions", children: [_jsx("button", { type: "button", className: "secondary", onClick: () => {
                    onEnd();
                    close();
                }, children: "End session" }), _jsx("button", { type: "button", className: "primary", "data-autofocus": true, onClick: close, children: "Keep focusing" })] }));
}
export function GentleEndDialog({ focusedMinutes, onEnd, onDismiss }) {
    return (_jsx(Dialog, { role: "alertdialog", labelledBy: "gentle-end-title", describedBy: "gentle-end-text", onDismiss: onDismiss, children: (close) => (_jsxs(_Fragment, { children: [_jsx("h2", { id: "gentle-end-title", children: "End this session?" }), _jsxs("p", { id: "gentle-end-text", children: ["You\u2019ve focused for ", _jsx("strong", { children: counted(focusedMinutes, "minute") }), ". That still counts."] }), _jsx(EndOrKeepActions, { onEnd: onEnd, close: close })] })) }));
}
export function FirmEndDialog({ onEnd, onDismiss }) {
    const [typed, setTyped] = useState("");
    const matches = matchesStopWord(typed);
    return (_jsx(Dialog, { role: "alertdialog", labelledBy: "firm-end-title", describedBy: "firm-end-text", onDismiss: onDismiss, children: (close) => {
            const endIfTyped = () => {
                if (!matchesStopWord(typed))
                    return;
                onEnd();
                close();
            };
            return (_jsxs(_Fragment, { children: [_jsx("h2", { id: "firm-end-title", children: "Ending early?" }), _jsx("p", { id: "firm-end-text", children: "You set this session so future-you wouldn\u2019t have to decide. If you really need to stop, type the word below." }), _jsxs("label", { className: "label", htmlFor: "firm-end-word", children: ["Type: ", _jsx("strong", { children: STOP_WORD })] }), _jsx("input", { id: "firm-end-word", className: "intention", "data-autofocus": true, autoComplete: "off", autoCorrect: "off", autoCapitalize: "off", spellCheck: false, value: typed, onChange: (event) => setTyped(event.target.value), onPaste: (event) => event.preventDefault(), onDrop: (event) => event.preventDefault(), onKeyDown: (event) => {
                            if (event.key === "Enter") {
                                event.preventDefault();
                                endIfTyped();
                            }
                        } }), _jsxs("div", { className: "dialog__actions", children: [_jsx("button", { type: "button", className: "secondary", disabled: !matches, onClick: endIfTyped, children: "End session" }), _jsx("button", { type: "button", className: "primary", onClick: close, children: "Keep focusing" })] })] }));
        } }));
}
