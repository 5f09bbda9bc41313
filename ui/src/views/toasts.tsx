import { useSyncExternalStore, type ReactNode } from "react";
import { Icon, type IconName } from "./icons";

export const TOAST_SHOWN_MS = 3600;
export const TOAST_LEAVING_MS = 220;
const MOST_TOASTS = 3;

interface Toast {
  id: number;
  icon: IconName | null;
  body: ReactNode;
  out: boolean;
}

let toasts: readonly Toast[] = [];
let counter = 0;
const listeners = new Set<() => void>();

function setToasts(next: readonly Toast[]): void {
  toasts = next;
  for (const listener of [...listeners]) listener();
}

/** Shows a toast; only the two newest earlier ones stay beside it. */
export function showToast(body: ReactNode, icon: IconName | null = null): void {
  counter += 1;
  const id = counter;
  setToasts([...toasts.slice(-(MOST_TOASTS - 1)), { id, icon, body, out: false }]);
  setTimeout(() => {
    setToasts(toasts.map((toast) => (toast.id === id ? { ...toast, out: true } : toast)));
    setTimeout(() => setToasts(toasts.filter((toast) => toast.id !== id)), TOAST_LEAVING_MS);
  }, TOAST_SHOWN_MS);
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function ToastHost() {
  const shown = useSyncExternalStore(subscribe, () => toasts);
  return (
    <div className="toasts" role="status" aria-live="polite">
      {shown.map((toast) => (
        <div key={toast.id} className="toast" data-out={toast.out || undefined}>
          {toast.icon ? <Icon name={toast.icon} size={16} /> : null}
          <span>{toast.body}</span>
        </div>
      ))}
    </div>
  );
}
