import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { Dialog } from "../Dialog";
import { showToast } from "../toasts";
import { useEngine } from "../useController";
function messageOf(error) {
    return error instanceof Error ? error.message : String(error);
}
/** The alert that stands between "Delete all sessions" and the deletion. */
export function DeleteAllConfirm({ onDismiss }) {
    const engine = useEngine();
    return (_jsx(Dialog, { role: "alertdialog", labelledBy: "delete-all-title", describedBy: "delete-all-text", onDismiss: onDismiss, children: (close) => (_jsxs(_Fragment, { children: [_jsx("h2", { id: "delete-all-title", children: "Delete every session on this machine?" }), _jsx("p", { id: "delete-all-text", children: "This cannot be undone." }), _jsxs("div", { className: "dialog__actions", children: [_jsx("button", { type: "button", className: "quiet", "data-autofocus": true, onClick: close, children: "Cancel" }), _jsx("button", { type: "button", className: "settings-danger", onClick: () => {
                                engine
                                    .deleteAllData()
                                    .catch((error) => showToast(`The sessions could not be deleted: ${messageOf(error)}`, "alert"));
                                close();
                            }, children: "Delete everything" })] })] })) }));
}
