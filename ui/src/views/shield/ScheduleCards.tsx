import type { CSSProperties } from "react";
import { buildSchedule, type RunningSession, type Schedule } from "../../history/schedule";
import { blockPlacement, hourLabels, nowMarker } from "../../history/scheduleGrid";
import { describeSpan, isLive, todayEntry, weekForScreenReaders } from "../../history/scheduleText";
import { ENVIRONMENTS, environmentInfo } from "../../rules/environments";
import { isActive } from "../../session/sessionState";
import { Icon, isIconName } from "../icons";
import { useSnapshot } from "../useController";
import { useMarkerTime, useToday } from "./useToday";

const SHORT_DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"] as const;
const ROW_DELAY_MS = 40;
const BLOCK_DELAY_MS = 60;
const ENTRY_DELAY_MS = 60;

function percent(share: number): string {
  return `${share * 100}%`;
}

function delay(ms: number): CSSProperties {
  return { animationDelay: `${ms}ms` };
}

function WeekCard({ schedule, today }: { schedule: Schedule; today: number }) {
  const markerTime = useMarkerTime(today);
  const marker = nowMarker(markerTime, today, schedule.axisStartHours);
  return (
    <section className="shield-card schedule-week" aria-labelledby="schedule-week-title">
      <header className="schedule-card__head">
        <h2 id="schedule-week-title">This week</h2>
        <ul className="schedule-week__legend" aria-label="Focus modes">
          {ENVIRONMENTS.map((environment) => (
            <li key={environment.id} data-environment={environment.id}>
              <span className="schedule-week__swatch" aria-hidden="true" />
              {environment.label}
            </li>
          ))}
        </ul>
      </header>
      {schedule.segments.length === 0 ? <p className="schedule-card__empty">No sessions yet this week.</p> : null}
      <div className="schedule-week__grid" aria-hidden="true">
        {SHORT_DAYS.map((dayLabel, day) => {
          const segments = schedule.segments.filter((segment) => segment.day === day);
          const isToday = day === schedule.todayIndex;
          return (
            <div key={dayLabel} className="schedule-week__row" data-today={isToday || undefined}>
              <span className="schedule-week__day">{dayLabel}</span>
              <div className="schedule-week__track">
                {segments.map((segment, index) => {
                  const placement = blockPlacement(segment, schedule.axisStartHours);
                  const live = isLive(segment.span);
                  return (
                    <span
                      key={`${segment.span.key}-${day}`}
                      className="schedule-week__block"
                      data-environment={environmentInfo(segment.span.environment).id}
                      data-live={live || undefined}
                      title={describeSpan(segment.span)}
                      style={{
                        left: percent(placement.left),
                        width: percent(placement.width),
                        ...delay(day * ROW_DELAY_MS + index * BLOCK_DELAY_MS),
                      }}
                    >
                      {placement.showsLabel ? environmentInfo(segment.span.environment).label : null}
                    </span>
                  );
                })}
                {isToday && marker !== null ? (
                  <span className="schedule-week__now" data-testid="now-marker" style={{ left: percent(marker) }} />
                ) : null}
              </div>
            </div>
          );
        })}
        <div className="schedule-week__hours">
          {hourLabels(schedule.axisStartHours).map((label, index, labels) => (
            <span key={label} style={{ left: percent(index / (labels.length - 1)) }}>
              {label}
            </span>
          ))}
        </div>
      </div>
      {schedule.segments.length > 0 ? (
        <ul className="shield-sr-only">
          {weekForScreenReaders(schedule).map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}

function TodayCard({ schedule, today }: { schedule: Schedule; today: number }) {
  const date = new Date(today).toLocaleDateString(undefined, { weekday: "long", day: "numeric", month: "long" });
  return (
    <section className="shield-card schedule-today" aria-labelledby="schedule-today-title">
      <header className="schedule-card__head">
        <h2 id="schedule-today-title">Today</h2>
        <span className="schedule-today__date">{date}</span>
      </header>
      {schedule.todaySpans.length === 0 ? (
        <p className="schedule-card__empty">No sessions yet today.</p>
      ) : (
        <ul className="schedule-today__list">
          {schedule.todaySpans.map((span, index) => {
            const entry = todayEntry(span);
            const icon = environmentInfo(span.environment).icon;
            return (
              <li
                key={span.key}
                className="schedule-today__entry"
                data-environment={environmentInfo(span.environment).id}
                data-live={entry.live || undefined}
                style={delay(index * ENTRY_DELAY_MS)}
              >
                <span className="schedule-today__icon">{isIconName(icon) ? <Icon name={icon} size={16} /> : null}</span>
                <span className="schedule-today__text">
                  <strong>{entry.title}</strong>
                  <span className="schedule-today__detail">{entry.detail}</span>
                </span>
                <span className="schedule-today__times tabular">
                  {entry.live ? <span className="schedule-today__now">Now</span> : null}
                  {entry.times}
                </span>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

/** "This week" and "Today": when the user focused, with the running session up to its planned end. */
export function ScheduleCards() {
  const { history, state } = useSnapshot();
  const today = useToday();
  const running: RunningSession | null =
    isActive(state) && state.startedAt !== null
      ? {
          startMs: state.startedAt,
          plannedSec: state.plannedSec,
          environment: state.environment,
          intention: state.intention,
        }
      : null;
  const schedule = buildSchedule(history, running, today);
  return (
    <div className="schedule-cards">
      <WeekCard schedule={schedule} today={today} />
      <TodayCard schedule={schedule} today={today} />
    </div>
  );
}
