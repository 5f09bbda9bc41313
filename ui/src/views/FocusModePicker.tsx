import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { ENVIRONMENTS, environmentInfo, type Environment } from "../rules/environments";
import { blockListPhrase } from "./format";
import { Icon, isIconName } from "./icons";

export interface BlockCounts {
  sites: number;
  apps: number;
}

interface FocusModePickerProps {
  value: Environment;
  counts: Record<Environment, BlockCounts>;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onChange: (environment: Environment) => void;
}

function EnvironmentIcon({ icon }: { icon: string }) {
  return isIconName(icon) ? <Icon name={icon} /> : null;
}

/** Space kept between the list and the window's edge, and between the list and its button. */
const EDGE_PX = 12;
const GAP_PX = 6;
/** The list is never squeezed below this; it scrolls inside instead. */
const LEAST_HEIGHT_PX = 120;

export interface PopupPlacement {
  above: boolean;
  maxHeight: number;
}

/**
 * Where the list opens so that it stays inside the window: below the button when it fits there (or
 * there is more room below), else above; as tall as the room allows, scrolling beyond that.
 */
export function popupPlacement(
  button: { top: number; bottom: number },
  windowHeight: number,
  listHeight: number,
): PopupPlacement {
  const below = windowHeight - button.bottom - GAP_PX - EDGE_PX;
  const above = button.top - GAP_PX - EDGE_PX;
  const opensAbove = listHeight > below && above > below;
  return { above: opensAbove, maxHeight: Math.max(LEAST_HEIGHT_PX, Math.floor(opensAbove ? above : below)) };
}

export function FocusModePicker({ value, counts, open, onOpenChange, onChange }: FocusModePickerProps) {
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const popup = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<PopupPlacement | null>(null);
  const chosen = environmentInfo(value);

  useLayoutEffect(() => {
    if (!open) {
      setPlacement(null);
      return;
    }
    const place = () => {
      const rect = button.current?.getBoundingClientRect();
      if (!rect) return;
      setPlacement(popupPlacement(rect, window.innerHeight, popup.current?.scrollHeight ?? 0));
    };
    place();
    window.addEventListener("resize", place);
    return () => window.removeEventListener("resize", place);
  }, [open]);

  useEffect(() => {
    if (!open) return;
    list.current?.querySelector<HTMLElement>("[aria-selected='true']")?.focus();
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!list.current?.contains(target) && !button.current?.contains(target)) onOpenChange(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open, onOpenChange]);

  const closeTo = (environment: Environment | null) => {
    if (environment) onChange(environment);
    onOpenChange(false);
    button.current?.focus();
  };

  const onListKey = (event: KeyboardEvent<HTMLUListElement>) => {
    const items = Array.from(list.current?.querySelectorAll<HTMLElement>("[role='option']") ?? []);
    const at = items.indexOf(document.activeElement as HTMLElement);
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      items[(at + step + items.length) % items.length]?.focus();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      closeTo(null);
    } else if (event.key === "Tab") {
      onOpenChange(false);
    } else if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      if (at >= 0) closeTo(ENVIRONMENTS[at].id);
    }
  };

  return (
    <div className="picker">
      <button
        ref={button}
        type="button"
        className="picker__button"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => onOpenChange(!open)}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown" && !open) {
            event.preventDefault();
            onOpenChange(true);
          }
        }}
      >
        <EnvironmentIcon icon={chosen.icon} />
        <span className="picker__text">
          <strong>{chosen.label}</strong>
          <span className="picker__hint">{chosen.hint}</span>
        </span>
        <Icon name="down" />
      </button>
      {open ? (
        <div
          ref={popup}
          className="picker__popup"
          data-placement={placement?.above ? "above" : undefined}
          style={placement ? { maxHeight: placement.maxHeight } : undefined}
        >
          <p className="picker__title" id="focus-mode-title">
            Focus mode
          </p>
          <ul ref={list} role="listbox" aria-labelledby="focus-mode-title" onKeyDown={onListKey}>
            {ENVIRONMENTS.map((environment) => {
              const count = counts[environment.id];
              const phrase = blockListPhrase(count.sites, count.apps);
              return (
                <li
                  key={environment.id}
                  role="option"
                  tabIndex={-1}
                  aria-selected={environment.id === value}
                  className="picker__option"
                  onClick={() => closeTo(environment.id)}
                >
                  <EnvironmentIcon icon={environment.icon} />
                  <span className="picker__text">
                    <strong>{environment.label}</strong>
                    <span className="picker__hint">{phrase ? `${phrase} blocked` : "Nothing blocked yet"}</span>
                  </span>
                  {environment.id === value ? <Icon name="check" /> : null}
                </li>
              );
            })}
          </ul>
        </div>
      ) : null}
    </div>
  );
}
