import { useEffect, useState } from "react";
import { pageHidden, useReducedMotion } from "./motion";

/**
 * A changed digit slides into place in two steps, ROLL_STEP_MS apart, before it settles: three
 * pictures in all, the first painted with the time itself. Each further picture costs about as much
 * as a second of the running view, so the slide is no longer than that.
 */
export const ROLL_STEPS = 2;
export const ROLL_STEP_MS = 70;

interface Roll {
  text: string;
  from: string;
  step: number;
}

const GLYPHS = Array.from("0123456789");

/**
 * Text whose digits each slide in from above when they change; other characters stay put. A changed
 * digit moves in a few steps (`data-roll`) rather than a frame-by-frame animation; without motion, or
 * on a hidden page, it just changes. Each position keeps its elements and its text node while the
 * text keeps its length: WebKit defers deleting the layout objects of a node taken out of the page
 * and, in this app's web view, keeps nearly all of them, so a node made at every tick was memory
 * that grew for as long as a session ran. Nor does a digit change its text: a position holds all ten
 * glyphs, stacked, and `data-digit` shows one of them. A changed text in place has WebKit's web view
 * (painting without compositing) run its display link for about twenty frames after the repaint,
 * about a sixth of what a running session costs in reduced motion.
 */
export function RollingDigits({ text }: { text: string }) {
  const still = useReducedMotion() || pageHidden();
  const [roll, setRoll] = useState<Roll>({ text, from: "", step: 0 });
  let current = roll;
  if (roll.text !== text) {
    current = { text, from: roll.text, step: 0 };
    // Keeping the slide's state renders the digits a second time; with nothing to slide, it is not kept.
    if (!still) setRoll(current);
  }
  useEffect(() => {
    if (still || roll.step >= ROLL_STEPS) return;
    const timer = setTimeout(() => setRoll((now) => (now === roll ? { ...now, step: now.step + 1 } : now)), ROLL_STEP_MS);
    return () => clearTimeout(timer);
  }, [roll, still]);
  const moving = !still && current.step < ROLL_STEPS;
  const sameLength = current.from.length === text.length;
  return (
    <span className="rolling" aria-hidden="true">
      {Array.from(text).map((character, index) => {
        const digit = /\d/.test(character);
        const changed = !sameLength || current.from[index] !== character;
        return (
          <span key={`${text.length}-${index}`} className={digit ? "rolling__digit" : "rolling__sep"}>
            {digit ? (
              <span className="rolling__value" data-digit={character} data-roll={changed && moving ? current.step : undefined}>
                {GLYPHS.map((glyph) => (
                  <span key={glyph} className="rolling__glyph">
                    {glyph}
                  </span>
                ))}
              </span>
            ) : (
              <span className="rolling__value">{character}</span>
            )}
          </span>
        );
      })}
    </span>
  );
}
