import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";

export const DIALOG_CLOSE_MS = 180;

const FOCUSABLE = [
  "button:not([disabled])",
  "input:not([disabled])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "a[href]",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

export interface DialogProps {
  onDismiss: () => void;
  labelledBy: string;
  describedBy?: string;
  wide?: boolean;
  dismissable?: boolean;
  role?: "dialog" | "alertdialog";
  children: ReactNode | ((close: () => void) => ReactNode);
}

/** Whether any modal dialog is open in the page. */
export function dialogIsOpen(): boolean {
  return document.querySelector("[aria-modal='true']") !== null;
}

/** Only the most recently opened dialog answers the keyboard, so Escape in one over another closes just it. */
function isTopmost(box: HTMLElement): boolean {
  const open = document.querySelectorAll("[aria-modal='true']");
  return open[open.length - 1] === box;
}

function focusables(box: HTMLElement): HTMLElement[] {
  return Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((element) => !element.closest("[inert], [hidden]"));
}

export function Dialog({
  onDismiss,
  labelledBy,
  describedBy,
  wide = false,
  dismissable = true,
  role = "dialog",
  children,
}: DialogProps) {
  const box = useRef<HTMLDivElement>(null);
  const [closing, setClosing] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const dismiss = useRef(onDismiss);
  dismiss.current = onDismiss;

  const close = useCallback(() => {
    if (closeTimer.current !== null) return;
    setClosing(true);
    closeTimer.current = setTimeout(() => dismiss.current(), DIALOG_CLOSE_MS);
  }, []);

  useLayoutEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const element = box.current;
    if (element) {
      const target = element.querySelector<HTMLElement>("[data-autofocus]") ?? focusables(element)[0] ?? element;
      target.focus({ preventScroll: true });
    }
    return () => {
      if (closeTimer.current !== null) clearTimeout(closeTimer.current);
      if (before && before.isConnected) before.focus({ preventScroll: true });
    };
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const element = box.current;
      if (!element || !isTopmost(element)) return;
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        if (dismissable) close();
        return;
      }
      if (event.key !== "Tab") return;
      event.preventDefault();
      const items = focusables(element);
      if (items.length === 0) return;
      const at = items.indexOf(document.activeElement as HTMLElement);
      const next = event.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : at === -1 || at === items.length - 1 ? 0 : at + 1;
      items[next].focus({ preventScroll: true });
    };
    document.addEventListener("keydown", onKey, true);
    return () => document.removeEventListener("keydown", onKey, true);
  }, [close, dismissable]);

  return createPortal(
    <div
      className="scrim"
      data-closing={closing || undefined}
      onMouseDown={(event) => {
        if (dismissable && event.target === event.currentTarget) close();
      }}
    >
      <div
        ref={box}
        className={wide ? "dialog dialog--wide" : "dialog"}
        role={role}
        aria-modal="true"
        aria-labelledby={labelledBy}
        aria-describedby={describedBy}
        tabIndex={-1}
      >
        {typeof children === "function" ? children(close) : children}
      </div>
    </div>,
    document.body,
  );
}
