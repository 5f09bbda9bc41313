import { DAY_CHART, dayBars, dayBarsText } from "../../history/dayBars";
import type { DaySummary } from "../../history/weekSummary";
import "./journey.css";

const CORNER = 4;
const GUIDES = [0.25, 0.5, 0.75];
const RISE_STEP_MS = 60;

/** A bar whose top corners are rounded, standing on the plot's floor. */
function barPath(centreX: number, height: number): string {
  const left = centreX - DAY_CHART.barWidth / 2;
  const right = left + DAY_CHART.barWidth;
  const floor = DAY_CHART.plot;
  const top = floor - height;
  const radius = Math.min(CORNER, height);
  return [
    `M${left} ${floor}`,
    `V${top + radius}`,
    `Q${left} ${top} ${left + radius} ${top}`,
    `H${right - radius}`,
    `Q${right} ${top} ${right} ${top + radius}`,
    `V${floor}`,
    "Z",
  ].join(" ");
}

/** The week's deep work as seven bars; `todayIndex` marks today, null for a week that is not the current one. */
export function DayBarsChart({ days, todayIndex }: { days: readonly DaySummary[]; todayIndex: number | null }) {
  return (
    <svg className="day-bars" viewBox={`0 0 ${DAY_CHART.width} ${DAY_CHART.height}`} role="img" aria-label={dayBarsText(days)}>
      {GUIDES.map((share) => (
        <line
          key={share}
          className="day-bars__guide"
          x1={0}
          x2={DAY_CHART.width}
          y1={DAY_CHART.plot * share}
          y2={DAY_CHART.plot * share}
        />
      ))}
      {dayBars(days).map((bar, index) => {
        const today = index === todayIndex;
        const tone = today ? "day-bars__bar day-bars__bar--today" : "day-bars__bar";
        return (
          <g key={bar.label} data-today={today || undefined}>
            {bar.flat ? (
              <rect
                className={`${tone} day-bars__flat`}
                x={bar.centreX - DAY_CHART.barWidth / 2}
                y={DAY_CHART.plot - DAY_CHART.flatMark}
                width={DAY_CHART.barWidth}
                height={DAY_CHART.flatMark}
              />
            ) : (
              <path
                className={tone}
                d={barPath(bar.centreX, bar.height)}
                style={{ animationDelay: `${index * RISE_STEP_MS}ms` }}
              />
            )}
            <text
              className={today ? "day-bars__label day-bars__label--today" : "day-bars__label"}
              x={bar.centreX}
              y={DAY_CHART.height - 6}
              textAnchor="middle"
            >
              {bar.label}
            </text>
          </g>
        );
      })}
    </svg>
  );
}
