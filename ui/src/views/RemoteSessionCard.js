import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from "react";
import { Dialog } from "./Dialog";
import { EndOrKeepActions } from "./EndDialogs";
import { clockDuration } from "./format";
import { Icon } from "./icons";
import { useRemoteCountdown } from "./remoteCountdown";
import { Ring } from "./Ring";
import { useEngine, useSnapshot } from "./useController";
import "./RemoteSessionCard.css";
function EndRemoteDialog({ onEnd, onDismiss }) {
    return (_jsx(Dialog, { role: "alertdialog", labelledBy: "remote-end-title", describedBy: "remote-end-text", onDismiss: onDismiss, children: (close) => (_jsxs(_Fragment, { children: [_jsx("h2", { id: "remote-end-title", children: "End this session?" }), _jsx("p", { id: "remote-end-text", children: "It ends on your phone too, and is saved as it stands." }), _jsx(EndOrKeepActions, { onEnd: onEnd, close: close })] })) }));
}
/** Stands in for the start screen while a paired phone runs the session. */
export function RemoteSessionCard({ view }) {
    const engine = useEngine();
    const { sentinel } = useSnapshot();
    const remaining = useRemoteCountdown(view);
    const [confirmingEnd, setConfirmingEnd] = useState(false);
    // The state of the session when a command went out: the buttons wait until the phone reports a change.
    const [sentAt, setSentAt] = useState(null);
    const { sessionId, state, plannedSec, locked } = view.session;
    const stateKey = `${sessionId}:${state}`;
    const running = state === "running";
    const disabled = !sentinel.connected || sentAt === stateKey;
    const send = (command) => {
        if (engine.sendRemoteCommand(sessionId, command))
            setSentAt(stateKey);
    };
    const fraction = plannedSec > 0 ? remaining / plannedSec : 0;
    const ringLabel = view.session.remainingSec === undefined ? "Time left on your phone" : `${clockDuration(remaining)} left on your phone`;
    return (_jsxs("div", { className: "start remote", children: [_jsx("div", { className: "start__ring", children: _jsxs(Ring, { fraction: fraction, smooth: running, label: ringLabel, children: [_jsx("span", { className: "ring__big ring__big--time", children: clockDuration(remaining) }), _jsx("span", { className: "ring__caption", children: "on your phone" })] }) }), _jsxs("section", { className: "remote-card start__column", "aria-label": "Session on your phone", "data-locked": locked || undefined, children: [_jsx("p", { className: "caption", children: "Session on your phone" }), _jsx("p", { className: "remote-card__countdown", children: clockDuration(remaining) }), _jsx("p", { className: "remote-card__live", "aria-live": "polite", children: running
                            ? `Focusing · ${Math.round(plannedSec / 60)} minute session started on your phone.`
                            : "Paused on the phone." }), _jsxs("p", { className: "remote-card__text", children: ["One session runs across both devices, so a new one cannot start here until this one ends.", sentinel.sensing ? " Using this computer during it counts as an interruption." : null] }), locked ? (_jsxs("p", { className: "locked-note", "data-level": "locked", children: [_jsx(Icon, { name: "lock", size: 14 }), " Strict session \u00B7 locked until the time runs out, here and on the phone."] })) : (_jsxs("div", { className: "actions", children: [running ? (_jsxs("button", { type: "button", className: "secondary", disabled: disabled, onClick: () => send("pause"), children: [_jsx(Icon, { name: "pause", size: 16 }), " Pause"] })) : (_jsxs("button", { type: "button", className: "secondary", disabled: disabled, onClick: () => send("resume"), children: [_jsx(Icon, { name: "play", size: 16 }), " Resume"] })), _jsx("button", { type: "button", className: "secondary", disabled: disabled, onClick: () => setConfirmingEnd(true), children: "End session" })] })), sentinel.connected ? null : _jsx("p", { className: "remote-card__reconnecting", children: "Reconnecting to your phone\u2026" })] }), confirmingEnd ? _jsx(EndRemoteDialog, { onEnd: () => send("end"), onDismiss: () => setConfirmingEnd(false) }) : null] }));
}
