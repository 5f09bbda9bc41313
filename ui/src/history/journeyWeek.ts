import { environmentInfo } from "../rules/environments";
import { deepWorkSecOf } from "../session/metrics";
import { NO_FINDINGS, type SessionFindings } from "../session/sessionFindings";
import type { SessionRecord } from "../session/sessionRecord";
import { parseTimestamp } from "../session/timestamps";
import { shortDuration } from "./formats";
import { weeklyGoals, type Goal } from "./goals";
import { emptyWeekText, focusedHoursText, insightLine, sessionRowDetail, weekComparison, weekDeepWorkSec } from "./journeyTexts";
import { localDateText } from "./localCalendar";
import { countTrend, medianRecoveryMs, recoveryText, recoveryTrend } from "./recoveryTexts";
import { MOSAIC_TILES, mosaicOfHistory } from "./mosaic";
import { weekBefore, type WeekBounds } from "./week";
import { recordsOfWeek, summariseWeek, type DaySummary, type WeekSummary } from "./weekSummary";

export interface JourneyFigure {
  label: string;
  value: string;
  /** Small text after the value: "of 4". */
  unit: string | null;
}

export interface EnvironmentChip {
  environment: string;
  icon: string;
  text: string;
}

export interface SessionRow {
  record: SessionRecord;
  icon: string;
  title: string;
  detail: string;
}

/** Everything the Journey page shows for one week, worked out from the history alone. */
export interface JourneyWeek {
  summary: WeekSummary;
  isCurrentWeek: boolean;
  /** "No sessions this week."; null when the week has sessions. */
  emptyText: string | null;
  mosaicTitle: string;
  mosaicCount: string;
  mosaicFilled: number;
  headlineTitle: string;
  hoursText: string;
  comparison: string | null;
  days: DaySummary[];
  /** Today's column, only on the current week. */
  todayIndex: number | null;
  insight: string;
  /** The three goals; null away from the current week or before the first session. */
  goals: Goal[] | null;
  figures: JourneyFigure[];
  /** How many block hits the week had; the page says what they mean when there are any. */
  blockedAttempts: number;
  environments: EnvironmentChip[];
  sessionsTitle: string;
  /** The week's sessions, newest first. */
  rows: SessionRow[];
}

/** A week counts as current when it does not start before the week the page opened on. */
export function isCurrentWeek(bounds: WeekBounds, currentWeek: WeekBounds): boolean {
  return bounds.fromMs >= currentWeek.fromMs;
}

function startOf(record: SessionRecord): number {
  return parseTimestamp(record.startedAtUtc) ?? Number.NEGATIVE_INFINITY;
}

function sessionRow(record: SessionRecord, nowMs: number): SessionRow {
  const environment = environmentInfo(record.environment);
  return {
    record,
    icon: environment.icon,
    title: record.intention || environment.label,
    detail: sessionRowDetail(record, nowMs),
  };
}

/** The findings of the given sessions only. */
function findingsOfRecords(findings: SessionFindings, records: readonly SessionRecord[]): SessionFindings {
  const ids = new Set(records.map((record) => record.id));
  return {
    hits: findings.hits.filter((hit) => ids.has(hit.sessionId)),
    recoveries: findings.recoveries.filter((recovery) => ids.has(recovery.sessionId)),
  };
}

/** The week's figures for block hits and recovery, with trends against the week before when it had sessions. */
function recoveryFigures(week: SessionFindings, previous: SessionFindings | null, interruptions: number): JourneyFigure[] {
  const interruptionMedian = medianRecoveryMs(week.recoveries);
  const hitMedian = medianRecoveryMs(week.hits);
  const hitTrend = recoveryTrend(hitMedian, previous ? medianRecoveryMs(previous.hits) : null);
  return [
    {
      label: "Interruptions logged",
      value: String(interruptions),
      unit: interruptionMedian === null ? null : `median recovery ${recoveryText(interruptionMedian)}`,
    },
    {
      label: "Blocked attempts",
      value: String(week.hits.length),
      unit: countTrend(week.hits.length, previous?.hits.length ?? null),
    },
    {
      label: "Median recovery",
      value: hitMedian === null ? "—" : recoveryText(hitMedian),
      unit: ["after a block", hitTrend].filter(Boolean).join(" · "),
    },
  ];
}

function environmentChip(entry: WeekSummary["environments"][number]): EnvironmentChip {
  const environment = environmentInfo(entry.environment);
  return {
    environment: entry.environment,
    icon: environment.icon,
    text: `${environment.label} · ${entry.sessions} · ${shortDuration(entry.deepWorkSec)}`,
  };
}

/**
 * The week `bounds` as the Journey page shows it. `sessions` holds at least every session of that week and
 * of the week before; `history` is what the controller knows, for the mosaic and whether any session exists.
 */
export function journeyWeek(
  sessions: readonly SessionRecord[],
  bounds: WeekBounds,
  currentWeek: WeekBounds,
  nowMs: number,
  history: readonly SessionRecord[],
  findings: SessionFindings = NO_FINDINGS,
): JourneyWeek {
  const summary = summariseWeek(sessions, bounds);
  const current = isCurrentWeek(bounds, currentWeek);
  const week = recordsOfWeek(sessions, bounds);
  const deepWorkSec = weekDeepWorkSec(summary);
  const previousWeek = recordsOfWeek(sessions, weekBefore(bounds));
  const previousDeepWorkSec = previousWeek.reduce((sum, record) => sum + deepWorkSecOf(record), 0);
  const weekFindings = findingsOfRecords(findings, week);
  const previousFindings = previousWeek.length > 0 ? findingsOfRecords(findings, previousWeek) : null;
  const mosaic = mosaicOfHistory(history);
  const today = localDateText(nowMs);
  const todayAt = summary.days.findIndex((day) => day.date === today);
  return {
    summary,
    isCurrentWeek: current,
    emptyText: summary.sessions === 0 ? emptyWeekText(summary.label, current) : null,
    mosaicTitle: mosaic.number > 1 ? `Your mosaic · ${mosaic.number}` : "Your mosaic",
    mosaicCount: `${mosaic.filled} / ${MOSAIC_TILES}`,
    mosaicFilled: mosaic.filled,
    headlineTitle: current ? "Focused this week" : `Focused · ${summary.label}`,
    hoursText: focusedHoursText(deepWorkSec),
    comparison: weekComparison(deepWorkSec, previousDeepWorkSec),
    days: summary.days,
    todayIndex: current && todayAt >= 0 ? todayAt : null,
    insight: insightLine(summary),
    goals: current && history.length > 0 ? weeklyGoals(sessions, summary) : null,
    figures: [
      { label: "Sessions", value: String(summary.sessions), unit: null },
      { label: "Scored", value: String(summary.scorableSessions), unit: `of ${summary.sessions}` },
      ...recoveryFigures(weekFindings, previousFindings, summary.lifts),
      { label: "Longest session", value: shortDuration(summary.longestSessionSec), unit: null },
    ],
    blockedAttempts: weekFindings.hits.length,
    environments: summary.environments.map(environmentChip),
    sessionsTitle: current ? "Sessions this week" : `Sessions · ${summary.label}`,
    rows: [...week].sort((a, b) => startOf(b) - startOf(a)).map((record) => sessionRow(record, nowMs)),
  };
}
