import { memo, useEffect, useMemo, useRef, useState } from "react";
import type { Goal, GoalId } from "../../history/goals";
import { isCurrentWeek, journeyWeek, type JourneyWeek, type SessionRow } from "../../history/journeyWeek";
import { weekAfter, weekBefore, weekLabel, weekOf, type WeekBounds } from "../../history/week";
import { exportWeeklyReport } from "../../report/exportReport";
import type { SessionRecord } from "../../session/sessionRecord";
import { Icon, isIconName, type IconName } from "../icons";
import { SessionReportDialog } from "../report/SessionReportDialog";
import { showToast } from "../toasts";
import { useSnapshot } from "../useController";
import { DayBarsChart } from "./DayBarsChart";
import { MosaicTiles } from "./MosaicTiles";
import { useWeekSessions } from "./useWeekSessions";
import "./journey.css";
import { messageOf } from "../../messageOf";

const GOAL_ICONS: Record<GoalId, IconName> = {
  "finished-sessions": "check",
  "focused-hours": "clock",
  "days-of-focus": "sun",
};

function iconOf(name: string): IconName {
  return isIconName(name) ? name : "focus";
}

type Saving = { state: "idle" } | { state: "saving" } | { state: "saved"; path: string };

function GoalCard({ goal }: { goal: Goal }) {
  return (
    <li className="journey-goal" data-reached={goal.reached || undefined}>
      <span className="journey-goal__icon">
        <Icon name={GOAL_ICONS[goal.id]} size={18} />
      </span>
      <div className="journey-goal__text">
        <strong>{goal.title}</strong>
        <span className="journey-goal__hint">{goal.hint}</span>
      </div>
      <div className="journey-goal__track">
        <div
          className="journey-goal__bar"
          role="progressbar"
          aria-label={goal.title}
          aria-valuemin={0}
          aria-valuemax={goal.target}
          aria-valuenow={Math.min(goal.progress, goal.target)}
          aria-valuetext={goal.progressText}
        >
          <span className="journey-goal__fill" style={{ width: `${goal.fraction * 100}%` }} />
        </div>
        {goal.reached ? <Icon name="check" size={16} className="journey-goal__check" /> : null}
      </div>
      <div className="journey-goal__under">
        <span>{goal.progressText}</span>
        <span>{goal.statusText}</span>
      </div>
    </li>
  );
}

function SessionList({ week, onOpen }: { week: JourneyWeek; onOpen: (record: SessionRecord) => void }) {
  return (
    <section className="journey-card journey-sessions" aria-labelledby="journey-sessions-title">
      <h2 id="journey-sessions-title" className="journey-card__title">
        {week.sessionsTitle}
      </h2>
      <p className="journey-card__caption">
        Open one to see every interruption: what it was, when, and how long it took you away.
      </p>
      <ul className="journey-sessions__list">
        {week.rows.map((row: SessionRow) => (
          <li key={row.record.id}>
            <button type="button" className="journey-session" onClick={() => onOpen(row.record)}>
              <span className="journey-session__icon">
                <Icon name={iconOf(row.icon)} size={18} />
              </span>
              <span className="journey-session__text">
                <strong>{row.title}</strong>
                <span className="journey-session__detail">{row.detail}</span>
              </span>
              <Icon name="chevron" size={16} className="journey-session__chevron" />
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

/** One week's content; kept as it is while the next week loads. */
const WeekView = memo(function WeekView({ week, onOpen }: { week: JourneyWeek; onOpen: (record: SessionRecord) => void }) {
  return (
    <>
      {week.emptyText ? (
        <section className="journey-empty">
          <p className="journey-empty__title">{week.emptyText}</p>
          <p className="journey-empty__text">
            Nothing is estimated for a week that did not happen — the report stays empty rather than filling itself with zeros.
          </p>
        </section>
      ) : null}

      <div className="journey__grid">
        <section className="journey-card journey-mosaic" aria-labelledby="journey-mosaic-title">
          <div className="journey-card__top">
            <h2 id="journey-mosaic-title" className="journey-card__title">
              {week.mosaicTitle}
            </h2>
            <span className="journey-chip tabular">{week.mosaicCount}</span>
          </div>
          <p className="journey-card__caption">Every finished session places a tile. Nothing is ever taken away.</p>
          <MosaicTiles filled={week.mosaicFilled} />
        </section>

        <section className="journey-card journey-headline" aria-labelledby="journey-headline-title">
          <h2 id="journey-headline-title" className="journey-card__title">
            {week.headlineTitle}
          </h2>
          <p className="journey-headline__hours">
            <span className="journey-headline__number tabular">{week.hoursText}</span> hours
          </p>
          {week.comparison ? <p className="journey-headline__comparison">{week.comparison}</p> : null}
          <DayBarsChart key={week.summary.bounds.fromMs} days={week.days} todayIndex={week.todayIndex} />
          <p className="journey-headline__insight">{week.insight}</p>
        </section>
      </div>

      {week.goals ? (
        <section className="journey-goals" aria-label="Goals for this week">
          <ul className="journey-goals__list">
            {week.goals.map((goal) => (
              <GoalCard key={goal.id} goal={goal} />
            ))}
          </ul>
        </section>
      ) : null}

      {week.summary.sessions > 0 ? (
        <section className="journey-card journey-numbers" aria-labelledby="journey-numbers-title">
          <h2 id="journey-numbers-title" className="journey-card__title">
            The week in numbers
          </h2>
          <dl className="journey-numbers__figures">
            {week.figures.map((figure) => (
              <div key={figure.label} className="journey-numbers__figure">
                <dt>{figure.label}</dt>
                <dd>
                  <span className="tabular">{figure.value}</span>
                  {figure.unit ? <span className="journey-numbers__unit"> {figure.unit}</span> : null}
                </dd>
              </div>
            ))}
          </dl>
          <ul className="journey-numbers__environments">
            {week.environments.map((chip) => (
              <li key={chip.environment} className="journey-chip">
                <Icon name={iconOf(chip.icon)} size={14} /> {chip.text}
              </li>
            ))}
          </ul>
          {week.blockedAttempts > 0 ? (
            <p className="journey-card__caption">
              Blocked attempts are the block doing its job, not lapses: they are not interruptions and do not lower the score.
            </p>
          ) : null}
          {week.summary.sensorDegraded ? (
            <p className="journey-card__caption">
              At least one session ran with a degraded sensor, so its measurements are marked partial rather than presented as
              complete.
            </p>
          ) : null}
        </section>
      ) : null}

      {week.summary.sessions > 0 ? <SessionList week={week} onOpen={onOpen} /> : null}
    </>
  );
});

/** The history one calendar week at a time, opened on the week of the moment it was opened. */
export function JourneyPage() {
  const { history } = useSnapshot();
  const [openedAtMs] = useState(() => Date.now());
  const currentWeek = useMemo(() => weekOf(openedAtMs), [openedAtMs]);
  const [bounds, setBounds] = useState<WeekBounds>(currentWeek);
  const [saving, setSaving] = useState<Saving>({ state: "idle" });
  const [report, setReport] = useState<SessionRecord | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const load = useWeekSessions(bounds);
  const { shown } = load;
  const week = useMemo(
    () => (shown ? journeyWeek(shown.sessions, shown.bounds, currentWeek, openedAtMs, history, shown.findings) : null),
    [shown, currentWeek, openedAtMs, history],
  );
  const weekReady = !load.loading && load.failure === null && shown?.bounds === bounds;
  const busy = saving.state === "saving";
  const askedForCurrentWeek = isCurrentWeek(bounds, currentWeek);
  const loadingText = `Loading ${askedForCurrentWeek ? "this week" : weekLabel(bounds)}…`;

  const exportPdf = async () => {
    if (!weekReady || !shown) return;
    setSaving({ state: "saving" });
    try {
      const result = await exportWeeklyReport(shown.sessions, openedAtMs, bounds, shown.findings);
      if (mounted.current) setSaving(result.path === null ? { state: "idle" } : { state: "saved", path: result.path });
    } catch (error) {
      if (!mounted.current) return;
      setSaving({ state: "idle" });
      showToast(`The report was not saved: ${messageOf(error)}`, "alert");
    }
  };

  return (
    <div className="journey">
      <header className="journey__header">
        <div className="journey__heading">
          <h1 className="title">Journey</h1>
          <p className="journey__tagline">What your focus is building — quietly, one session at a time.</p>
        </div>
        <div className="journey__actions">
          <button type="button" className="secondary" onClick={() => setBounds(weekBefore(bounds))}>
            <Icon name="left" size={16} /> Earlier
          </button>
          <button type="button" className="secondary" disabled={askedForCurrentWeek} onClick={() => setBounds(weekAfter(bounds))}>
            Later <Icon name="chevron" size={16} />
          </button>
          <button
            type="button"
            className="primary"
            disabled={busy || !weekReady || !week || week.summary.sessions === 0}
            onClick={exportPdf}
          >
            <Icon name="download" size={16} /> {busy ? "Saving…" : "Export PDF"}
          </button>
        </div>
      </header>
      {saving.state === "saved" ? (
        <p className="journey__saved" role="status">
          Saved to {saving.path}
        </p>
      ) : null}

      {load.failure !== null ? (
        <section className="journey-empty journey-failure" role="alert">
          <p className="journey-empty__title">{askedForCurrentWeek ? "This week" : weekLabel(bounds)} could not be loaded.</p>
          <p className="journey-empty__text">{load.failure}</p>
          <button type="button" className="secondary" onClick={load.retry}>
            Try again
          </button>
        </section>
      ) : week ? (
        // The week shown stays in place while the next one loads, dimmed once the wait is noticeable.
        <div className="journey__week" aria-busy={load.loading || undefined}>
          {load.loading ? (
            <p className="journey__loading journey__loading--over" role="status">
              {loadingText}
            </p>
          ) : null}
          <WeekView week={week} onOpen={setReport} />
        </div>
      ) : load.loading ? (
        <p className="journey__loading" role="status">
          {loadingText}
        </p>
      ) : null}

      {report ? <SessionReportDialog record={report} onClose={() => setReport(null)} /> : null}
    </div>
  );
}
