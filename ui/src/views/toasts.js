import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useSyncExternalStore } from "react";
import { Icon } from "./icons";
export const TOAST_SHOWN_MS = 3600;
export const TOAST_LEAVING_MS = 220;
const MOST_TOASTS = 3;
let toasts = [];
let counter = 0;
const listeners = new Set();
function setToasts(next) {
    toasts = next;
    for (const listener of [...listeners])
        listener();
}
/** Shows a toast; only the two newest earlier ones stay beside it. */
export function showToast(body, icon = null) {
    counter += 1;
    const id = counter;
    setToasts([...toasts.slice(-(MOST_TOASTS - 1)), { id, icon, body, out: false }]);
    setTimeout(() => {
        setToasts(toasts.map((toast) => (toast.id === id ? { ...toast, out: true } : toast)));
        setTimeout(() => setToasts(toasts.filter((toast) => toast.id !== id)), TOAST_LEAVING_MS);
    }, TOAST_SHOWN_MS);
}
function subscribe(listener) {
    listeners.add(listener);
    return () => listeners.delete(listener);
}
export function ToastHost() {
    const shown = useSyncExternalStore(subscribe, () => toasts);
    return (_jsx("div", { className: "toasts", role: "status", "aria-live": "polite", children: shown.map((toast) => (_jsxs("div", { className: "toast", "data-out": toast.out || undefined, children: [toast.icon ? _jsx(Icon, { name: toast.icon, size: 16 }) : null, _jsx("span", { children: toast.body })] }, toast.id))) }));
}
