import type { ReactNode } from "react";
import { useEngine, useSnapshot } from "../useController";
import { Introduction } from "./Introduction";

interface IntroductionGateProps {
  /** The main layout, shown once the introduction has been seen. */
  children: ReactNode;
  phoneCard?: ReactNode;
  prompts?: ReactNode;
}

/** The introduction until the preferences say it was seen, then the layout. */
export function IntroductionGate({ children, phoneCard, prompts }: IntroductionGateProps) {
  const engine = useEngine();
  const { prefs } = useSnapshot();
  if (prefs.introSeen) return <>{children}</>;
  return <Introduction phoneCard={phoneCard} prompts={prompts} onFinish={() => engine.updatePrefs({ introSeen: true })} />;
}
