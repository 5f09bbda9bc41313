import { memo, useRef, type KeyboardEvent, type PointerEvent, type ReactNode } from "react";
import {
  clampFraction,
  lengthForDrag,
  lengthForKey,
  LONGEST_MIN,
  pointOnRing,
  RING_CENTRE,
  RING_CIRCUMFERENCE,
  RING_RADIUS,
  RING_VIEWBOX,
  SHORTEST_MIN,
  turnFraction,
} from "./ringMath";
import { useGlide } from "./motion";

export type RingTone = "accent" | "completed" | "muted";

const CIRCUMFERENCE = RING_CIRCUMFERENCE;

interface Editing {
  minutes: number;
  onChange: (minutes: number) => void;
}

interface RingProps {
  fraction: number;
  tone?: RingTone;
  /** Moves the arc linearly over a second to each new fraction, for a running timer. */
  smooth?: boolean;
  editing?: Editing;
  label?: string;
  className?: string;
  children?: ReactNode;
}

/** The 60 tick marks never change: drawn once, not again with every second of a running ring. */
const Ticks = memo(function Ticks() {
  return (
    <g className="ring__ticks">
      {Array.from({ length: 60 }, (_, index) => {
        const major = index % 5 === 0;
        const inner = pointOnRing(index / 60, 184);
        const outer = pointOnRing(index / 60, 184 + (major ? 7 : 3));
        return (
          <line
            key={index}
            x1={inner.x}
            y1={inner.y}
            x2={outer.x}
            y2={outer.y}
            stroke="currentColor"
            strokeWidth={major ? 1.5 : 1}
            opacity={major ? 0.35 : 0.18}
          />
        );
      })}
    </g>
  );
});

/** The timer ring: track, ticks, arc from the top and, when editable, a knob that sets the length. */
export function Ring({ fraction, tone = "accent", smooth = false, editing, label, className, children }: RingProps) {
  const shown = useGlide(clampFraction(fraction), smooth, CIRCUMFERENCE);
  const svg = useRef<SVGSVGElement>(null);
  const current = useRef(editing?.minutes ?? 0);
  current.current = editing?.minutes ?? 0;
  const knob = pointOnRing(shown);

  const apply = (minutes: number) => {
    if (!editing || minutes === current.current) return;
    current.current = minutes;
    editing.onChange(minutes);
  };

  const follow = (event: PointerEvent<SVGSVGElement>) => {
    const box = svg.current?.getBoundingClientRect();
    if (!box || box.width === 0) return;
    const scale = RING_VIEWBOX / box.width;
    const dx = (event.clientX - box.left) * scale - RING_CENTRE;
    const dy = (event.clientY - box.top) * scale - RING_CENTRE;
    apply(lengthForDrag(current.current, turnFraction(dx, dy)));
  };

  const onKeyDown = (event: KeyboardEvent<SVGSVGElement>) => {
    const next = lengthForKey(current.current, event.key);
    if (next === null) return;
    event.preventDefault();
    apply(next);
  };

  const sliderProps = editing
    ? {
        role: "slider",
        tabIndex: 0,
        "aria-label": "Session length",
        "aria-valuemin": SHORTEST_MIN,
        "aria-valuemax": LONGEST_MIN,
        "aria-valuenow": editing.minutes,
        "aria-valuetext": `${editing.minutes} minutes`,
        onKeyDown,
        onPointerDown: (event: PointerEvent<SVGSVGElement>) => {
          if (event.button !== 0) return;
          event.currentTarget.setPointerCapture?.(event.pointerId);
          follow(event);
        },
        onPointerMove: (event: PointerEvent<SVGSVGElement>) => {
          if (event.currentTarget.hasPointerCapture?.(event.pointerId)) follow(event);
        },
      }
    : { role: "img", "aria-label": label };

  return (
    <div className={`ring ${className ?? ""}`} data-tone={tone}>
      <svg ref={svg} className="ring__drawing" viewBox={`0 0 ${RING_VIEWBOX} ${RING_VIEWBOX}`} {...sliderProps}>
        <Ticks />
        <circle className="ring__track" cx={RING_CENTRE} cy={RING_CENTRE} r={RING_RADIUS} fill="none" strokeWidth={12} />
        <circle
          className="ring__arc"
          cx={RING_CENTRE}
          cy={RING_CENTRE}
          r={RING_RADIUS}
          fill="none"
          strokeWidth={tone === "completed" ? 16 : 12}
          strokeLinecap="round"
          strokeDasharray={CIRCUMFERENCE}
          strokeDashoffset={CIRCUMFERENCE * (1 - shown)}
          transform={`rotate(-90 ${RING_CENTRE} ${RING_CENTRE})`}
          opacity={shown === 0 ? 0 : 1}
        />
        {editing ? (
          <g className="ring__knob">
            <circle cx={knob.x} cy={knob.y} r={17} fill="#fff" />
            <circle cx={knob.x} cy={knob.y} r={3.5} fill="var(--accent)" />
          </g>
        ) : null}
      </svg>
      <div className="ring__inside">{children}</div>
    </div>
  );
}
