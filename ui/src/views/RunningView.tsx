import { useState, type CSSProperties } from "react";
import { environmentInfo } from "../rules/environments";
import { hitCountsLine } from "../session/blockHits";
import { elapsedSeconds, remainingSeconds } from "../session/sessionClock";
import type { SessionState } from "../session/sessionState";
import { FirmEndDialog, GentleEndDialog } from "./EndDialogs";
import { clockDuration, counted, shortDuration, timeOfDay } from "./format";
import { Icon } from "./icons";
import { levelInfo } from "./levels";
import { Ring } from "./Ring";
import { useReducedMotion } from "./motion";
import { arcFractionShown, arcStepIsVisible, glowOpacity } from "./ringMath";
import { RollingDigits } from "./RollingDigits";
import { sensingLineOf, type SensingLine } from "./sensingLine";
import { useClockState, useClockValue, useEngine, useSnapshot } from "./useController";
import { DESKTOP_SHORTCUTS, shortcutProps } from "./shortcuts";
import "./RunningView.css";
import type { EnforcementLevel } from "../session/prefs";

function endsAtMs(state: SessionState): number {
  return state.nowMs + (remainingSeconds(state) ?? 0) * 1000;
}

function TimerRing({ paused }: { paused: boolean }) {
  const state = useClockState();
  const reduced = useReducedMotion();
  const remaining = remainingSeconds(state) ?? 0;
  const fraction = state.plannedSec > 0 ? remaining / state.plannedSec : 0;
  const caption = !paused ? "Remaining" : state.pauseReason === "idle" ? "Paused — no input" : "Paused";
  const smooth = !paused && elapsedSeconds(state) >= 1 && arcStepIsVisible(state.plannedSec);
  // The glow breathes with the clock's tick, so that it is painted together with the time.
  const breathing = !paused && !reduced;
  return (
    <div className="running__ring" data-breathing={breathing || undefined}>
      <span
        className="glow"
        aria-hidden="true"
        style={breathing ? ({ "--glow-opacity": glowOpacity(state.nowMs) } as CSSProperties) : undefined}
      />
      <Ring
        fraction={smooth ? fraction : arcFractionShown(fraction)}
        smooth={smooth}
        label={`${clockDuration(remaining)} remaining`}
      >
        <span className="ring__caption">{caption}</span>
        <span className="ring__big ring__big--time">
          <RollingDigits text={clockDuration(remaining)} />
        </span>
        <span className="ring__sub">
          until <strong>{timeOfDay(endsAtMs(state))}</strong>
        </span>
      </Ring>
    </div>
  );
}

function EndTime() {
  return <strong>{useClockValue((state) => timeOfDay(endsAtMs(state)))}</strong>;
}

function SensingLineText({ line }: { line: SensingLine }) {
  switch (line.kind) {
    case "conflict":
    case "degraded":
      return (
        <span className="banner" role="alert">
          {line.text}
        </span>
      );
    case "watched":
      return <span>{line.text}</span>;
    case "sensing":
      return <span>Sensing for a session on another device — {shortDuration(line.elapsedSec)} in.</span>;
  }
}

function RunLine() {
  const elapsed = useClockValue((state) => shortDuration(elapsedSeconds(state)));
  const { sentinel, state } = useSnapshot();
  const line = sensingLineOf({ sentinel, localSessionId: state.id, localSensorDegraded: state.sensorDegraded });
  return (
    <p className="run-line">
      {elapsed} in
      {line ? (
        <>
          {" · "}
          <SensingLineText line={line} />
        </>
      ) : null}
    </p>
  );
}

/** What blocking caught so far, apart from the interruptions: each catch is the block working, not a lapse. */
function BlockHitsLine() {
  const line = hitCountsLine(useSnapshot().blockHits);
  if (line === null) return null;
  return (
    <span title="Caught by the block — not counted as an interruption">
      <Icon name="shield" size={14} /> {line}
    </span>
  );
}

function overriddenApp(state: SessionState): string | null {
  const override = [...state.lifts].reverse().find((lift) => lift.source === "override");
  return override?.detail ?? null;
}

interface RunningViewProps {
  state: SessionState;
  level: EnforcementLevel;
}

export function RunningView({ state, level }: RunningViewProps) {
  const engine = useEngine();
  const [endDialog, setEndDialog] = useState<{ kind: "gentle" | "firm"; minutes: number } | null>(null);
  const paused = state.lifecycle === "paused";
  const info = levelInfo(level);
  const heading = state.intention ?? `${environmentInfo(state.environment).label} focus`;
  const lifts = state.lifts.length;
  const allowed = overriddenApp(state);

  const openEnd = (kind: "gentle" | "firm") =>
    setEndDialog({ kind, minutes: Math.round(elapsedSeconds(engine.clock.get()) / 60) });

  return (
    <div className="running">
      <div className="running__top">
        <span className="badge" data-level={level === "locked" ? "locked" : undefined}>
          <Icon name={info.icon} size={14} className={level === "locked" ? "shackle" : undefined} />
          {info.label}
          {level === "locked" ? " · can’t be ended" : " · blocking on"}
        </span>
        <h1 className="heading">{heading}</h1>
      </div>
      <TimerRing paused={paused} />
      <div className="running__below">
        {state.idleQuestion ? (
          <div className="idle-question" role="alert">
            <p>
              No input for {shortDuration((state.idleQuestion.toMs - state.idleQuestion.fromMs) / 1000)}. Were you still working?
            </p>
            <div className="actions">
              <button type="button" className="primary" onClick={() => engine.answerIdle(true)}>
                Yes, count it
              </button>
              <button type="button" className="secondary" onClick={() => engine.answerIdle(false)}>
                No, I stepped away
              </button>
            </div>
          </div>
        ) : (
          <p className="stats">
            <span>
              <Icon name="clock" size={14} /> Ends <EndTime />
            </span>
            <span>
              <Icon name="shield" size={14} />{" "}
              {lifts === 0 ? "No interruptions logged" : `${counted(lifts, "interruption")} logged`}
            </span>
            <BlockHitsLine />
            {allowed ? (
              <span>
                <Icon name="eye" size={14} /> <strong>{allowed}</strong> allowed through
              </span>
            ) : null}
          </p>
        )}
        <div className="actions">
          {level === "locked" && !paused ? null : paused ? (
            <button
              type="button"
              className="secondary"
              onClick={() => engine.resume()}
              {...shortcutProps("Resume", DESKTOP_SHORTCUTS.resume)}
            >
              <Icon name="play" size={16} /> Resume
            </button>
          ) : (
            <button
              type="button"
              className="secondary"
              onClick={() => engine.pause()}
              {...shortcutProps("Pause", DESKTOP_SHORTCUTS.pause)}
            >
              <Icon name="pause" size={16} /> Pause
            </button>
          )}
          {level === "locked" ? (
            <p className="locked-note" data-level="locked">
              <Icon name="lock" size={14} /> Locked until <EndTime />. That’s the point — you decided this already.
            </p>
          ) : null}
          {level === "firm" ? (
            <button type="button" className="quiet" onClick={() => openEnd("firm")}>
              End early…
            </button>
          ) : null}
          {level === "gentle" ? (
            <button type="button" className="secondary" onClick={() => openEnd("gentle")}>
              End session
            </button>
          ) : null}
        </div>
        <RunLine />
      </div>
      {endDialog?.kind === "gentle" && level === "gentle" && !paused ? (
        <GentleEndDialog focusedMinutes={endDialog.minutes} onEnd={() => engine.end()} onDismiss={() => setEndDialog(null)} />
      ) : null}
      {endDialog?.kind === "firm" && level === "firm" && !paused ? (
        <FirmEndDialog onEnd={() => engine.end()} onDismiss={() => setEndDialog(null)} />
      ) : null}
    </div>
  );
}
