import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { onMotionChange, prefersReducedMotion } from "./appearance";

/*
 * Motion that costs little to paint. Every frame of a CSS animation has the web view lay out,
 * paint and hand over a new picture, 60 times a second, for as long as the animation runs; without
 * a GPU that is most of what a running session costs. So the views move in steps instead: a step
 * only when the picture changes by about a pixel or more, all steps of a view from one timer, and
 * none at all while the page is hidden (its window hidden, minimised or covered).
 */

/** True while the page is hidden: its window hidden, minimised or covered. */
export function pageHidden(): boolean {
  return document.visibilityState === "hidden";
}

function onPageVisibilityChange(callback: () => void): () => void {
  document.addEventListener("visibilitychange", callback);
  return () => document.removeEventListener("visibilitychange", callback);
}

export function usePageVisible(): boolean {
  return useSyncExternalStore(onPageVisibilityChange, () => !pageHidden());
}

export function useReducedMotion(): boolean {
  return useSyncExternalStore(onMotionChange, prefersReducedMotion);
}

/**
 * Wraps a subscription so that its listener hears nothing while the page is hidden, and once when
 * the page shows again: views that only paint need not render while nobody can see them.
 */
export function whileVisible(subscribe: (listener: () => void) => () => void): (listener: () => void) => () => void {
  return (listener) => {
    const stop = subscribe(() => {
      if (!pageHidden()) listener();
    });
    const stopVisibility = onPageVisibilityChange(listener);
    return () => {
      stop();
      stopVisibility();
    };
  };
}

/** The current time, read every `stepMs` while `active` and the page is visible. */
export function useSteppedNow(stepMs: number, active = true): number {
  const visible = usePageVisible();
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active || !visible) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), stepMs);
    return () => clearInterval(timer);
  }, [stepMs, active, visible]);
  return now;
}

/** A CSS cubic-bezier timing function (x1, y1, x2, y2) as a function of progress 0..1. */
export function cubicBezier(x1: number, y1: number, x2: number, y2: number): (progress: number) => number {
  const curve = (a: number, b: number, t: number) => 3 * a * t * (1 - t) ** 2 + 3 * b * t ** 2 * (1 - t) + t ** 3;
  const slope = (a: number, b: number, t: number) => 3 * a * (1 - t) ** 2 + 6 * (b - a) * t * (1 - t) + 3 * (1 - b) * t ** 2;
  return (progress) => {
    const x = Math.min(1, Math.max(0, progress));
    let t = x;
    for (let i = 0; i < 8; i++) {
      const d = slope(x1, x2, t);
      if (Math.abs(d) < 1e-6) break;
      t = Math.min(1, Math.max(0, t - (curve(x1, x2, t) - x) / d));
    }
    // Newton's method stalls on flat ends of the curve; bisection finishes there.
    let low = 0;
    let high = 1;
    for (let i = 0; i < 30 && Math.abs(curve(x1, x2, t) - x) > 1e-5; i++) {
      if (curve(x1, x2, t) < x) low = t;
      else high = t;
      t = (low + high) / 2;
    }
    return curve(y1, y2, t);
  };
}

/** The ease-in-out of the design tokens: cubic-bezier(.65, 0, .35, 1). */
export const easeInOut = cubicBezier(0.65, 0, 0.35, 1);

/**
 * Moves a shown value to `target` the way a one-second linear transition would, in as many steps
 * as the change has whole `units` (drawing units, about a pixel each; at least 1, at most 10 a
 * second): the same motion, painted only when it shows. A part of a unit takes no step of its own:
 * each step repaints all that the value draws (the whole ring, for its arc), and one of less than a
 * pixel is not seen. Without `glide`, or while motion is reduced, the value jumps; on a hidden page
 * it jumps too, when the page shows again.
 */
export function useGlide(target: number, glide: boolean, units: number): number {
  const reduced = useReducedMotion();
  const gliding = glide && !reduced;
  const [glided, setGlided] = useState<{ to: number; value: number } | null>(null);
  const shown = useRef(target);
  let value = target;
  if (gliding) value = glided?.to === target ? glided.value : shown.current;
  useEffect(() => {
    shown.current = value;
  });
  useEffect(() => {
    if (!gliding) return;
    const from = shown.current;
    const steps = pageHidden() ? 1 : Math.min(10, Math.max(1, Math.floor(Math.abs(target - from) * units)));
    let step = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const next = () => {
      step += 1;
      setGlided({ to: target, value: from + ((target - from) * step) / steps });
      if (step < steps) timer = setTimeout(next, 1000 / steps);
    };
    // Every step from a timer: the first one too, so that no step is taken while React commits.
    timer = setTimeout(next, 0);
    return () => clearTimeout(timer);
  }, [target, gliding, units]);
  return value;
}
