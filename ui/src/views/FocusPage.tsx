import { useEffect, useRef, useState } from "react";
import type { Environment } from "../rules/environments";
import { isActive } from "../session/sessionState";
import { blockCounts, blocksSomething } from "./blockCounts";
import { DoneView } from "./DoneView";
import { shownLevel } from "./levels";
import { initialLength } from "./ringMath";
import { RemoteSessionCard } from "./RemoteSessionCard";
import { RunningView } from "./RunningView";
import { SHIELD_TOAST_DELAY_MS, shieldUpToast, StartScreen, type SetUp } from "./StartScreen";
import { useEngine, useSnapshot } from "./useController";

export const ANOTHER_ROUND_MS = 650;
export const FOCUS_START_BUTTON_MS = 50;

interface LastSession {
  minutes: number;
  environment: Environment;
  intention: string | null;
}

interface FocusPageProps {
  shown: boolean;
  onShowShield: () => void;
}

/** The Focus page: the start screen while idle, the running views and the done view; kept alive across pages. */
export function FocusPage({ shown, onShowShield }: FocusPageProps) {
  const engine = useEngine();
  const { state, prefs, locked, remoteSession } = useSnapshot();
  const [setUp, setSetUp] = useState<SetUp>(() => ({
    length: initialLength(prefs.lastPlannedMin),
    environment: prefs.lastEnvironment,
    intention: "",
  }));
  const lastSession = useRef<LastSession | null>(null);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  useEffect(() => () => timers.current.forEach(clearTimeout), []);

  const running = isActive(state);
  const done = state.lifecycle === "ended" && state.record !== null;
  if (running) {
    lastSession.current = {
      minutes: Math.round(state.plannedSec / 60),
      environment: state.environment,
      intention: state.intention,
    };
  }

  const later = (ms: number, action: () => void) => {
    timers.current.push(setTimeout(action, ms));
  };

  const anotherRound = () => {
    engine.dismissSummary();
    const last = lastSession.current;
    if (engine.snapshot.get().prefs.level === "locked" || !last) {
      later(FOCUS_START_BUTTON_MS, () => document.querySelector<HTMLElement>(".start-row .primary")?.focus());
      return;
    }
    later(ANOTHER_ROUND_MS, () => {
      engine.start(last.minutes, last.environment, last.intention);
      if (blocksSomething(blockCounts(engine.snapshot.get().rules)[last.environment])) {
        later(SHIELD_TOAST_DELAY_MS, shieldUpToast);
      }
    });
  };

  const level = running || done ? shownLevel(locked, prefs.level) : prefs.level;
  return (
    <section
      className="focus-page"
      aria-label="Focus"
      hidden={!shown}
      data-state={running ? "running" : done ? "done" : "idle"}
      data-level={level === "locked" ? "locked" : undefined}
    >
      {running ? (
        <RunningView state={state} level={level} />
      ) : done && state.record ? (
        <DoneView state={state} record={state.record} onAnotherRound={anotherRound} onDone={() => engine.dismissSummary()} />
      ) : remoteSession ? (
        <RemoteSessionCard view={remoteSession} />
      ) : (
        <StartScreen
          setUp={setUp}
          onSetUpChange={(changes) => setSetUp((current) => ({ ...current, ...changes }))}
          shown={shown}
          onShowShield={onShowShield}
        />
      )}
    </section>
  );
}
