import { useRef, type KeyboardEvent } from "react";
import { ENVIRONMENTS, type Environment } from "../../rules/environments";
import type { BlockCounts } from "../FocusModePicker";
import { Icon, isIconName } from "../icons";
import { blockCountLine } from "./shieldTexts";

const NEXT_KEYS = ["ArrowDown", "ArrowRight"];
const PREVIOUS_KEYS = ["ArrowUp", "ArrowLeft"];

export function tabIdOf(environment: Environment): string {
  return `shield-tab-${environment}`;
}

export const EDITOR_PANEL_ID = "shield-editor";

interface EnvironmentTabsProps {
  selected: Environment;
  liveEnvironment: Environment | null;
  counts: Record<Environment, BlockCounts>;
  onSelect: (environment: Environment) => void;
}

/** The focus modes as a vertical tab list; the arrow keys move to the next or previous one, wrapping. */
export function EnvironmentTabs({ selected, liveEnvironment, counts, onSelect }: EnvironmentTabsProps) {
  const list = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = NEXT_KEYS.includes(event.key) ? 1 : PREVIOUS_KEYS.includes(event.key) ? -1 : 0;
    if (step === 0) return;
    event.preventDefault();
    const at = ENVIRONMENTS.findIndex((environment) => environment.id === selected);
    const next = ENVIRONMENTS[(at + step + ENVIRONMENTS.length) % ENVIRONMENTS.length].id;
    onSelect(next);
    list.current?.querySelector<HTMLElement>(`#${tabIdOf(next)}`)?.focus();
  };
  return (
    <div
      ref={list}
      className="shield-tabs"
      role="tablist"
      aria-label="Focus modes"
      aria-orientation="vertical"
      onKeyDown={onKeyDown}
    >
      {ENVIRONMENTS.map((environment) => {
        const isSelected = environment.id === selected;
        return (
          <button
            key={environment.id}
            id={tabIdOf(environment.id)}
            type="button"
            role="tab"
            className="shield-tab"
            aria-selected={isSelected}
            aria-controls={EDITOR_PANEL_ID}
            tabIndex={isSelected ? 0 : -1}
            data-environment={environment.id}
            onClick={() => onSelect(environment.id)}
          >
            <span className="shield-tab__icon">
              {isIconName(environment.icon) ? <Icon name={environment.icon} size={18} /> : null}
            </span>
            <span className="shield-tab__text">
              <span className="shield-tab__label">
                {environment.label}
                {environment.id === liveEnvironment ? (
                  <>
                    {" "}
                    <span className="shield-tab__live">Live</span>
                  </>
                ) : null}
              </span>{" "}
              <span className="shield-tab__count">{blockCountLine(counts[environment.id])}</span>
            </span>
          </button>
        );
      })}
    </div>
  );
}
