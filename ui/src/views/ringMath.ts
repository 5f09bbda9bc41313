export const SHORTEST_MIN = 5;
export const LONGEST_MIN = 180;
export const STEP_MIN = 5;

export const RING_VIEWBOX = 380;
export const RING_CENTRE = 190;
export const RING_RADIUS = 166;

export function clampLength(minutes: number): number {
  if (!Number.isFinite(minutes)) return SHORTEST_MIN;
  return Math.min(LONGEST_MIN, Math.max(SHORTEST_MIN, minutes));
}

/** A stored length shown on the ring: clamped to 5..180 (not rounded to a step). */
export function initialLength(stored: number): number {
  return clampLength(Math.round(stored));
}

/** Fraction of a full turn, clockwise from the top, of a point relative to the ring's centre. */
export function turnFraction(dx: number, dy: number): number {
  const angle = Math.atan2(dx, -dy);
  const fraction = angle / (2 * Math.PI);
  return fraction < 0 ? fraction + 1 : fraction;
}

/**
 * The length for a drag to `fraction` of a turn from `current`: the nearest multiple of 5 minutes,
 * held at the end it came from when the drag crosses the top.
 */
export function lengthForDrag(current: number, fraction: number): number {
  const value = Math.round((fraction * LONGEST_MIN) / STEP_MIN) * STEP_MIN;
  if (current > 135 && value < 45) return LONGEST_MIN;
  if (current < 45 && value > 135) return SHORTEST_MIN;
  return clampLength(value);
}

/** The length after a key press on the ring, or null for a key the ring does not take. */
export function lengthForKey(current: number, key: string): number | null {
  switch (key) {
    case "ArrowUp":
    case "ArrowRight":
      return clampLength(current + 5);
    case "ArrowDown":
    case "ArrowLeft":
      return clampLength(current - 5);
    case "PageUp":
      return clampLength(current + 15);
    case "PageDown":
      return clampLength(current - 15);
    case "Home":
      return SHORTEST_MIN;
    case "End":
      return LONGEST_MIN;
    default:
      return null;
  }
}

/** A point on the ring at `fraction` of a turn clockwise from the top. */
export function pointOnRing(fraction: number, radius: number = RING_RADIUS): { x: number; y: number } {
  const angle = fraction * 2 * Math.PI;
  return { x: RING_CENTRE + radius * Math.sin(angle), y: RING_CENTRE - radius * Math.cos(angle) };
}

export function clampFraction(value: number): number {
  return Number.isFinite(value) ? Math.min(1, Math.max(0, value)) : 0;
}

export const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;

/**
 * Whether a running arc's one-second step is large enough to see (a drawing unit or more). Only
 * then does the arc glide to each new value; smaller steps are drawn as they come.
 */
export function arcStepIsVisible(plannedSec: number): boolean {
  return plannedSec > 0 && RING_CIRCUMFERENCE / plannedSec >= 1;
}

/**
 * A running arc's fraction held to half a drawing unit (at most half a pixel): a long session's arc
 * moves a tenth of a unit a second, and redrawing the ring for a change nobody can see costs as
 * much as one anybody can.
 */
export function arcFractionShown(fraction: number): number {
  return Math.round(fraction * RING_CIRCUMFERENCE * 2) / (RING_CIRCUMFERENCE * 2);
}

export const GLOW_BREATH_MS = 10_000;

/**
 * The opacity of the glow behind a running ring, from 0.5 to 1 and back over a 10 s breath with an
 * ease in and out. The ring shows it once a second, with the time: the glow is a wide, faint
 * gradient whose steps are too small to see, and stepping it keeps it from repainting the ring in between.
 * It is given in hundredths: the web view keeps the text of every value a custom property has been
 * set to, so a value taken from the clock would keep one more each second for as long as the session runs.
 */
export function glowOpacity(nowMs: number): number {
  const phase = (((nowMs % GLOW_BREATH_MS) + GLOW_BREATH_MS) % GLOW_BREATH_MS) / GLOW_BREATH_MS;
  return Math.round(100 * (0.5 + 0.25 * (1 - Math.cos(2 * Math.PI * phase)))) / 100;
}
