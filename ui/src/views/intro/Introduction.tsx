import { useEffect, useRef, useState, type ReactNode } from "react";
import { Icon } from "../icons";
import { Mark } from "../Mark";
import { ToastHost } from "../toasts";
import {
  FIRST_STEP,
  INTRO_STEPS,
  introStep,
  mainButtonEnabled,
  nextStep,
  previousStep,
  progressText,
  stepNumber,
  type IntroStepId,
} from "./introSteps";
import { PhoneStep, SetUpStep, WelcomeStep } from "./introStepViews";
import "./intro.css";

export interface IntroductionProps {
  /** Called once, by either button of the last step. */
  onFinish: () => void;
  /** The Connect-your-phone card shown on the phone step. */
  phoneCard?: ReactNode;
  /** The prompts that must answer during the introduction too: closing the window, a phone asking to join. */
  prompts?: ReactNode;
}

type Direction = "forward" | "back";

export const ACKNOWLEDGE_FIRST_TEXT = "Tick “Got it” to continue";

/** The three-step first-run introduction, shown in place of the main layout. */
export function Introduction({ onFinish, phoneCard = null, prompts = null }: IntroductionProps) {
  const [step, setStep] = useState<IntroStepId>(FIRST_STEP);
  /** How the last change of step went; null until the first one, so the opening step does not slide in. */
  const [direction, setDirection] = useState<Direction | null>(null);
  const [acknowledged, setAcknowledged] = useState(false);
  const scroller = useRef<HTMLElement>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  const finished = useRef(false);

  useEffect(() => {
    if (direction === null) return;
    if (scroller.current) scroller.current.scrollTop = 0;
    heading.current?.focus({ preventScroll: true });
  }, [step, direction]);

  const goTo = (target: IntroStepId | null, towards: Direction) => {
    if (target === null) return;
    setDirection(towards);
    setStep(target);
  };

  const finish = () => {
    if (finished.current) return;
    finished.current = true;
    onFinish();
  };

  const number = stepNumber(step);
  const previous = previousStep(step);
  return (
    <div className="intro">
      <header className="intro__header">
        <button
          type="button"
          className="intro__back"
          aria-label="Back"
          title="Back"
          disabled={previous === null}
          onClick={() => goTo(previous, "back")}
        >
          <Icon name="left" size={20} />
        </button>
        <div
          className="intro__progress"
          role="progressbar"
          aria-label="Setup progress"
          aria-valuemin={1}
          aria-valuemax={INTRO_STEPS.length}
          aria-valuenow={number}
          aria-valuetext={progressText(step)}
        >
          {INTRO_STEPS.map((segment, index) => (
            <span key={segment.id} className="intro__segment" data-filled={index < number || undefined} />
          ))}
        </div>
        <Mark size={18} />
      </header>
      <main ref={scroller} className="intro__scroller">
        <div key={step} className="intro__content" data-direction={direction ?? undefined}>
          {step === "why" ? <WelcomeStep headingRef={heading} /> : null}
          {step === "watch" ? (
            <SetUpStep
              headingRef={heading}
              acknowledged={acknowledged}
              onToggleAcknowledged={() => setAcknowledged((ticked) => !ticked)}
            />
          ) : null}
          {step === "pair" ? <PhoneStep headingRef={heading} phoneCard={phoneCard} /> : null}
        </div>
      </main>
      <footer className="intro__footer">
        {step === "pair" ? (
          <>
            <button type="button" className="quiet" onClick={finish}>
              Skip for now
            </button>
            <button type="button" className="primary" onClick={finish}>
              {introStep(step).mainLabel}
            </button>
          </>
        ) : (
          <>
            {mainButtonEnabled(step, acknowledged) ? null : (
              // Why the main button waits, and a way to the box it waits for, which may be scrolled out of sight.
              <button
                type="button"
                id="intro-waiting"
                className="quiet intro__waiting"
                onClick={() => scroller.current?.querySelector<HTMLElement>(".intro-acknowledge")?.focus()}
              >
                {ACKNOWLEDGE_FIRST_TEXT}
              </button>
            )}
            <button
              type="button"
              className="primary"
              disabled={!mainButtonEnabled(step, acknowledged)}
              aria-describedby={mainButtonEnabled(step, acknowledged) ? undefined : "intro-waiting"}
              onClick={() => goTo(nextStep(step), "forward")}
            >
              {introStep(step).mainLabel}
            </button>
          </>
        )}
      </footer>
      {prompts}
      <ToastHost />
    </div>
  );
}
