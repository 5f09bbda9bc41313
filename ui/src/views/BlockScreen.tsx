import { useEffect, useState } from "react";
import { emitInterstitialAnswer, onInterstitial } from "../bridge";
import type { InterstitialPayload } from "../controller/interstitialPayload";
import { applyMotion, applyScheme, onSystemSchemeChange, systemScheme } from "./appearance";
import { environmentInfo } from "../rules/environments";
import {
  appInitial,
  blockedNames,
  BREATH_MS,
  blockScreenMode,
  breathOffsetMs,
  breathScale,
  breathWord,
  countdown,
  driftOffset,
  showsCountdown,
  type BlockScreenMode,
} from "./blockScreenModel";
import { clockDuration, timeOfDay } from "./format";
import { Icon } from "./icons";
import { useReducedMotion, useSteppedNow } from "./motion";

const COUNTDOWN_RADIUS = 74;
const COUNTDOWN_CIRCUMFERENCE = 2 * Math.PI * COUNTDOWN_RADIUS;
/** The breath's orb and bar move every 80 ms: at most about two pixels a step. */
const BREATH_STEP_MS = 80;

function Breath({ shownAtMs }: { shownAtMs: number }) {
  const reduced = useReducedMotion();
  const [startedAt] = useState(() => Date.now() - breathOffsetMs(shownAtMs, Date.now()));
  const [finished, setFinished] = useState(false);
  const now = useSteppedNow(reduced ? 1000 : BREATH_STEP_MS, !finished);
  const progress = Math.min(1, Math.max(0, (now - startedAt) / BREATH_MS));
  if (progress >= 1 && !finished) setFinished(true);
  const word = breathWord(progress);
  return (
    <div className="breath">
      <span
        className="breath__orb"
        aria-hidden="true"
        style={{ transform: `scale(${reduced ? 1 : breathScale(progress).toFixed(3)})` }}
      />
      <p className="breath__word" aria-live="polite" data-hidden={word === null || undefined}>
        {word ?? ""}
      </p>
      <span className="breath__bar" aria-hidden="true">
        <span className="breath__fill" style={{ transform: `scaleX(${progress.toFixed(3)})` }} />
      </span>
    </div>
  );
}

function Countdown({ endsAtMs, plannedSec, now }: { endsAtMs: number; plannedSec: number; now: number }) {
  const { remainingSec, fraction } = countdown(endsAtMs, plannedSec, now);
  const text = `${clockDuration(remainingSec)} left in this session`;
  // Held to half a drawing unit: the arc is redrawn only when its end moves visibly.
  const offset = Math.round(COUNTDOWN_CIRCUMFERENCE * (1 - fraction) * 2) / 2;
  return (
    <div className="countdown" role="timer" aria-label={text}>
      <svg width="168" height="168" viewBox="0 0 168 168" aria-hidden="true">
        <circle cx="84" cy="84" r={COUNTDOWN_RADIUS} fill="none" strokeWidth="6" className="countdown__track" />
        <circle
          cx="84"
          cy="84"
          r={COUNTDOWN_RADIUS}
          fill="none"
          strokeWidth="6"
          strokeLinecap="round"
          className="countdown__arc"
          strokeDasharray={COUNTDOWN_CIRCUMFERENCE}
          strokeDashoffset={offset}
          transform="rotate(-90 84 84)"
        />
      </svg>
      <span className="countdown__inside">
        <strong className="tabular">{clockDuration(remainingSec)}</strong>
        <span>left in this session</span>
      </span>
    </div>
  );
}

/**
 * The background's glows move every 4 s, by at most about 50 px at once: their gradients fade out
 * over some 700 px, so no pixel changes by more than a level or two.
 */
const DRIFT_STEP_MS = 4000;

/**
 * The background: two soft accent glows that drift slowly over a still pattern. Every move of the
 * glows repaints the whole screen, so they move in steps of a few seconds.
 */
function Backdrop({ now }: { now: number }) {
  const reduced = useReducedMotion();
  const [since] = useState(() => Date.now());
  const drift = driftOffset(Math.floor((now - since) / DRIFT_STEP_MS) * DRIFT_STEP_MS);
  return (
    <div className="block__backdrop" aria-hidden="true">
      <div
        className="block__glows"
        style={reduced ? undefined : { transform: `translate(${drift.x.toFixed(2)}%, ${drift.y.toFixed(2)}%)` }}
      />
    </div>
  );
}

const HEADINGS: Record<BlockScreenMode, string> = {
  locked: "This can wait.",
  gentle: "Take one breath.",
  plain: "Not right now.",
};

/** What the session is for: its intention, or without one its focus mode. */
function Purpose({ payload, mode }: { payload: InterstitialPayload; mode: BlockScreenMode }) {
  if (payload.intention) {
    return (
      <>
        {mode === "gentle" ? "You’re focusing on " : "You chose to focus on "}
        <strong>{payload.intention}</strong>.
      </>
    );
  }
  return (
    <>
      {mode === "gentle" ? "You’re in a " : "You chose a "}
      <strong>{environmentInfo(payload.environment).label}</strong> focus session.
    </>
  );
}

function Lead({ payload, mode }: { payload: InterstitialPayload; mode: BlockScreenMode }) {
  const window = payload.title || payload.app;
  const closing = {
    locked: "This stays closed until the session ends.",
    gentle: payload.allowOnly
      ? `${window} is not on the allowed list for this session.`
      : `${window} is on your block list for this session.`,
    plain: "It will be here when your session ends.",
  }[mode];
  const label = environmentInfo(payload.environment).label;
  return (
    <p className="block__lead block__item">
      <Purpose payload={payload} mode={mode} /> {closing}
      {payload.pattern ? (
        <>
          {" "}
          Matched <strong>“{payload.pattern}”</strong>.
        </>
      ) : payload.allowOnly && mode !== "gentle" ? (
        ` It is not on the allowed list for ${label} sessions.`
      ) : null}
    </p>
  );
}

/** The application's letter, what matched struck through, and the application beneath when it is another name. */
function Pill({ payload }: { payload: InterstitialPayload }) {
  const names = blockedNames(payload);
  return (
    <p className="block__pill block__item">
      <span className="block__initial" aria-hidden="true">
        {appInitial(payload.app)}
      </span>
      <span className="block__names">
        <s>{names.matched}</s>
        {names.app ? <span className="block__app">in {names.app}</span> : null}
      </span>
    </p>
  );
}

function Note({ payload, mode }: { payload: InterstitialPayload; mode: BlockScreenMode }) {
  if (mode === "locked") {
    return (
      <p className="block__note block__item">
        <Icon name="lock" size={14} /> Locked until {payload.endsAtMs ? timeOfDay(payload.endsAtMs) : "the session ends"} — even
        Calmora can’t open it early
      </p>
    );
  }
  if (mode === "gentle") {
    return (
      <p className="block__note block__item">
        <Icon name="leaf" size={14} /> It stays blocked for this session. You can end the session in Calmora anytime
      </p>
    );
  }
  return (
    <p className="block__note block__item">
      <Icon name="shield" size={14} /> To stop early, open Calmora and end the session
    </p>
  );
}

/** The block screen for one payload; re-created (entrance and breath) only for a new `shownAtMs`. */
export function BlockScreenView({ payload, onBack }: { payload: InterstitialPayload; onBack: () => void }) {
  const mode = blockScreenMode(payload);
  // One second-by-second time for the countdown and the background, so that they paint together.
  const now = useSteppedNow(1000);
  return (
    <main className="block" data-level={mode === "locked" ? "locked" : undefined} data-mode={mode}>
      <Backdrop now={now} />
      <div className="block__column" key={payload.shownAtMs}>
        <Pill payload={payload} />
        <h1 className="block__heading block__item">{HEADINGS[mode]}</h1>
        <Lead payload={payload} mode={mode} />
        {mode === "gentle" ? (
          <div className="block__item">
            <Breath shownAtMs={payload.shownAtMs} />
          </div>
        ) : showsCountdown(payload) ? (
          <div className="block__item">
            <Countdown endsAtMs={payload.endsAtMs ?? 0} plannedSec={payload.plannedSec} now={now} />
          </div>
        ) : null}
        <button type="button" className="primary primary--large block__item" autoFocus onClick={onBack}>
          Back to focus
        </button>
        <Note payload={payload} mode={mode} />
      </div>
    </main>
  );
}

/** The interstitial window's page: renders the last payload the main window sent. */
export function BlockScreen() {
  const [payload, setPayload] = useState<InterstitialPayload | null>(null);
  useEffect(() => {
    applyScheme(systemScheme());
    const stopScheme = onSystemSchemeChange(() => applyScheme(systemScheme()));
    let unlisten: (() => void) | null = null;
    let alive = true;
    onInterstitial<InterstitialPayload>((next) => setPayload(next)).then((stop) => (alive ? (unlisten = stop) : stop()));
    return () => {
      alive = false;
      stopScheme();
      unlisten?.();
    };
  }, []);
  useEffect(() => {
    applyMotion(payload?.motion ?? "system");
  }, [payload?.motion]);
  if (!payload) return null;
  return <BlockScreenView payload={payload} onBack={() => void emitInterstitialAnswer("back").catch(() => {})} />;
}
