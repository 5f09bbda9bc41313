import type { ReactNode, Ref } from "react";
import { Icon, type IconName } from "../icons";
import { Mark } from "../Mark";
import { DetectionDescription, PermissionPanel } from "./PermissionPanel";

interface StepProps {
  headingRef: Ref<HTMLHeadingElement>;
}

const WELCOME_POINTS: readonly { icon: IconName; title: string; text: string }[] = [
  { icon: "clock", title: "Pick a time", text: "From 5 minutes to 3 hours." },
  { icon: "shield", title: "Distractions are blocked", text: "YouTube, social media, games — you choose the list." },
  { icon: "check", title: "See your real focus", text: "Each session ends with a score and what pulled you away." },
];

const PROMISES: readonly string[] = ["Your sessions stay on this computer.", "No streaks, levels or badges."];

export function WelcomeStep({ headingRef }: StepProps) {
  return (
    <div className="intro-step intro-step--centred">
      <span className="intro-step__mark">
        <Mark size={30} />
      </span>
      <p className="caption">Calmora</p>
      <h1 ref={headingRef} tabIndex={-1} className="intro-step__heading">
        <span className="intro-step__soft">Block distractions.</span> Get real work done.
      </h1>
      <ul className="intro-points">
        {WELCOME_POINTS.map((point) => (
          <li key={point.title} className="intro-points__row">
            <Icon name={point.icon} size={20} />
            <span>
              <strong>{point.title}</strong>
              <span className="intro-points__text">{point.text}</span>
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}

interface SetUpStepProps extends StepProps {
  acknowledged: boolean;
  onToggleAcknowledged: () => void;
}

export function SetUpStep({ headingRef, acknowledged, onToggleAcknowledged }: SetUpStepProps) {
  return (
    <div className="intro-step">
      <p className="caption">Set up</p>
      <h1 ref={headingRef} tabIndex={-1} className="intro-step__heading">
        Allow Calmora to see which app is open
      </h1>
      <DetectionDescription className="intro-step__text" />
      <PermissionPanel />
      <div className="intro-points__row intro-points__row--boxed">
        <Icon name="shield" size={20} />
        <span>
          <strong>Your block list</strong>
          <span className="intro-points__text">
            Starts with YouTube, Netflix, TikTok, Instagram, Facebook, Reddit and X. Change it in Shield.
          </span>
        </span>
      </div>
      <ul className="intro-promises">
        {PROMISES.map((promise) => (
          <li key={promise}>
            <Icon name="check" size={16} />
            {promise}
          </li>
        ))}
      </ul>
      <button
        type="button"
        role="checkbox"
        aria-checked={acknowledged}
        className="intro-acknowledge"
        onClick={onToggleAcknowledged}
      >
        <span className="intro-acknowledge__box" aria-hidden="true">
          {acknowledged ? <Icon name="check" size={14} /> : null}
        </span>
        Got it
      </button>
    </div>
  );
}

interface PhoneStepProps extends StepProps {
  phoneCard: ReactNode;
}

export function PhoneStep({ headingRef, phoneCard }: PhoneStepProps) {
  return (
    <div className="intro-step">
      <p className="caption">Your phone · optional</p>
      <h1 ref={headingRef} tabIndex={-1} className="intro-step__heading">
        At a desk, the interruption is usually the phone
      </h1>
      <p className="intro-step__text">
        This computer cannot see your phone. With the Calmora phone app connected, each time you pick the phone up during a
        session it is counted here. Both need to be on the same Wi-Fi.
      </p>
      {phoneCard}
      <p className="caption intro-step__later">You can skip this and connect a phone later from Settings.</p>
    </div>
  );
}
