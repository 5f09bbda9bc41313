import { useEffect, useMemo, useState, type KeyboardEvent, type PointerEvent } from "react";
import { environmentInfo, type Environment } from "../rules/environments";
import type { EnforcementLevel } from "../session/prefs";
import { blockCounts, blocksSomething } from "./blockCounts";
import { dialogIsOpen } from "./Dialog";
import { FocusModePicker } from "./FocusModePicker";
import { blockListPhrase, greeting, longDate, timeOfDay } from "./format";
import { Icon } from "./icons";
import { levelInfo, LEVELS, PRESETS } from "./levels";
import { useMinute } from "./minuteClock";
import { Ring } from "./Ring";
import { LONGEST_MIN } from "./ringMath";
import { SegmentedChoice } from "./SegmentedChoice";
import { DESKTOP_SHORTCUTS, shortcutProps, WINDOW_SHORTCUTS } from "./shortcuts";
import { showToast } from "./toasts";
import { useHold } from "./useHold";
import { useEngine, useSnapshot } from "./useController";

export const SHIELD_TOAST_DELAY_MS = 1100;

export interface SetUp {
  length: number;
  environment: Environment;
  intention: string;
}

interface StartScreenProps {
  setUp: SetUp;
  onSetUpChange: (changes: Partial<SetUp>) => void;
  /** Whether the Focus page is the page shown. */
  shown: boolean;
  onShowShield: () => void;
}

export function shieldUpToast(): void {
  showToast(
    <>
      <strong>Shield is up</strong> on this computer
    </>,
    "shield",
  );
}

/** Targets where a Space press belongs to the element itself. */
function takesSpace(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement) || target === document.body) return false;
  return target.matches("input, textarea, button, [role]") || target.isContentEditable;
}

function StorageBanner({ durable, error }: { durable: boolean; error: string | null }) {
  if (error) {
    return (
      <p className="banner" role="alert">
        The database did not open, so nothing on this screen will be saved. Sessions still run and still score; they are gone when
        you close the window. The reason given was: {error}
      </p>
    );
  }
  if (durable) return null;
  return (
    <p className="banner">
      Running without SQLite, so nothing on this screen will be saved. This is what a browser preview looks like; the packaged app
      stores sessions on disk.
    </p>
  );
}

export function StartScreen({ setUp, onSetUpChange, shown, onShowShield }: StartScreenProps) {
  const engine = useEngine();
  const { ready, prefs, rules, durable, storageError } = useSnapshot();
  const minute = useMinute();
  const [pickerOpen, setPickerOpen] = useState(false);
  const level: EnforcementLevel = prefs.level;
  const locked = level === "locked";
  const counts = useMemo(() => blockCounts(rules), [rules]);
  const chosenCounts = counts[setUp.environment];
  const endsAt = minute + setUp.length * 60000;

  const start = () => {
    if (!engine.snapshot.get().ready) return;
    const intention = setUp.intention.trim();
    engine.start(setUp.length, setUp.environment, intention === "" ? null : intention);
    if (blocksSomething(chosenCounts)) setTimeout(shieldUpToast, SHIELD_TOAST_DELAY_MS);
  };
  const hold = useHold(start);

  useEffect(() => {
    if (!shown) return;
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.key !== " " || event.repeat || dialogIsOpen() || takesSpace(event.target)) return;
      event.preventDefault();
      if (locked) hold.begin();
      else start();
    };
    const onKeyUp = (event: globalThis.KeyboardEvent) => {
      if (event.key === " ") hold.cancel();
    };
    document.addEventListener("keydown", onKeyDown);
    document.addEventListener("keyup", onKeyUp);
    return () => {
      document.removeEventListener("keydown", onKeyDown);
      document.removeEventListener("keyup", onKeyUp);
    };
  });

  const chooseLevel = (next: EnforcementLevel) =>
    engine.updatePrefs({ level: next, dedicatedSession: true, strictMode: next === "locked" });

  const holdKeys = {
    onPointerDown: (event: PointerEvent) => {
      if (event.button === 0) hold.begin();
    },
    onPointerUp: hold.cancel,
    onPointerLeave: hold.cancel,
    onPointerCancel: hold.cancel,
    onKeyDown: (event: KeyboardEvent) => {
      if ((event.key === " " || event.key === "Enter") && !event.repeat) {
        event.preventDefault();
        event.stopPropagation();
        hold.begin();
      }
    },
    onKeyUp: (event: KeyboardEvent) => {
      if (event.key === " " || event.key === "Enter") hold.cancel();
    },
    onBlur: hold.cancel,
  };

  const now = new Date(minute);
  const environment = environmentInfo(setUp.environment);
  return (
    <div className="start">
      <div className="start__ring">
        <Ring
          fraction={setUp.length / LONGEST_MIN}
          editing={{ minutes: setUp.length, onChange: (length) => onSetUpChange({ length }) }}
        >
          <span className="ring__big">{setUp.length}</span>
          <span className="ring__caption">minutes</span>
          <span className="ring__sub">
            Ends at <strong>{timeOfDay(endsAt)}</strong>
          </span>
        </Ring>
        <div className="presets">
          {PRESETS.map((preset) => (
            <button
              key={preset.minutes}
              type="button"
              className="chip"
              aria-pressed={setUp.length === preset.minutes}
              onClick={() => onSetUpChange({ length: preset.minutes })}
            >
              {preset.label}
            </button>
          ))}
        </div>
      </div>
      <div className="start__column">
        <p className="caption">{longDate(minute)}</p>
        <h1 className="title">{greeting(now.getHours())}</h1>
        <StorageBanner durable={durable} error={storageError} />
        <input
          className="intention"
          type="text"
          placeholder="What will you focus on?"
          aria-label="Intention"
          maxLength={120}
          autoComplete="off"
          value={setUp.intention}
          onChange={(event) => onSetUpChange({ intention: event.target.value })}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !locked) {
              event.preventDefault();
              start();
            }
          }}
        />
        <p className="label" id="level-label">
          How strict?
        </p>
        <SegmentedChoice
          label="How strict?"
          value={level}
          onChange={chooseLevel}
          options={LEVELS.map((info) => ({
            id: info.id,
            label: (
              <>
                <Icon name={info.icon} size={16} /> {info.label}
              </>
            ),
          }))}
        />
        <p className="level-description">{levelInfo(level).description}</p>
        <FocusModePicker
          value={setUp.environment}
          counts={counts}
          open={pickerOpen}
          onOpenChange={setPickerOpen}
          onChange={(chosen) => onSetUpChange({ environment: chosen })}
        />
        {blocksSomething(chosenCounts) ? (
          <p className="preview">
            Quiets <strong>{blockListPhrase(chosenCounts.sites, chosenCounts.apps)}</strong> on this computer until{" "}
            <strong>{timeOfDay(endsAt)}</strong>.{locked ? <span className="warning"> Can’t be undone.</span> : null}
          </p>
        ) : (
          <p className="preview">
            Nothing is on the {environment.label} block list yet.{" "}
            <button type="button" className="quiet" onClick={onShowShield}>
              Add sites and apps in Shield
            </button>
          </p>
        )}
        <div className="start-row">
          {locked ? (
            <button
              type="button"
              className="primary hold"
              data-holding={hold.holding || undefined}
              disabled={!ready}
              {...shortcutProps("Hold to lock in", WINDOW_SHORTCUTS.begin, DESKTOP_SHORTCUTS.start)}
              {...holdKeys}
            >
              <span className="hold__fill" aria-hidden="true" />
              <span className="hold__label">{hold.holding ? "Keep holding…" : levelInfo(level).startLabel}</span>
            </button>
          ) : (
            <button
              type="button"
              className="primary"
              disabled={!ready}
              onClick={start}
              {...shortcutProps(levelInfo(level).startLabel, WINDOW_SHORTCUTS.begin, DESKTOP_SHORTCUTS.start)}
            >
              {levelInfo(level).startLabel}
            </button>
          )}
          <span className="hint">
            {locked ? (
              <>
                Hold <kbd>Space</kbd> to lock in
              </>
            ) : (
              <>
                <kbd>Space</kbd> to begin
              </>
            )}
          </span>
        </div>
      </div>
    </div>
  );
}
