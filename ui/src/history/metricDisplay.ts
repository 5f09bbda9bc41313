import type { MetricResult } from "../session/metrics";
import { shortDuration } from "./formats";

/** How a metric is shown: a main figure and a line about what it rests on. */
export interface MetricDisplay {
  main: string;
  secondary: string;
}

function sessionCount(count: number): string {
  return `${count} session${count === 1 ? "" : "s"}`;
}

export function metricDisplay<T>(result: MetricResult<T>, showValue: (value: T) => string = String): MetricDisplay {
  switch (result.state) {
    case "ready":
      return {
        main: showValue(result.value),
        secondary:
          result.confidence === "partial"
            ? `${sessionCount(result.sampleSize)} · mixed enforcement`
            : sessionCount(result.sampleSize),
      };
    case "insufficient":
      return { main: "—", secondary: `${result.reason} (${result.have} of ${result.needed})` };
    case "unavailable":
      return { main: "—", secondary: result.reason };
  }
}

/** Deep-work hours shown as a short duration. */
export function deepWorkDisplay(result: MetricResult<number>): MetricDisplay {
  return metricDisplay(result, (hours) => shortDuration(Math.round(hours * 3600)));
}
