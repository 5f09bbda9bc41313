import { useMemo } from "react";
import { measurementNote, NO_INTERRUPTIONS_TEXT, reportFacts, reportHeadline } from "../../history/sessionReport";
import { buildTimeline, causeIcon, type TimelineEntry } from "../../history/timeline";
import type { SessionRecord } from "../../session/sessionRecord";
import { Icon } from "../icons";
import "./report.css";

export interface SessionReportBodyProps {
  record: SessionRecord;
  /** The time the report was opened, for "Today" and "Yesterday". */
  nowMs: number;
  /** The id the surrounding dialog is labelled by. */
  titleId: string;
  onClose: () => void;
}

function InterruptionRow({ entry }: { entry: TimelineEntry }) {
  return (
    <li className="session-report__entry" data-graced={entry.graced || undefined} data-icon={causeIcon(entry.cause)}>
      <Icon name={causeIcon(entry.cause)} className="session-report__icon" size={16} />
      <div className="session-report__what">
        <strong>{entry.cause}</strong>
        <span className="session-report__when">
          At {entry.at}
          {entry.away ? ` · ${entry.away}` : ""}
          {entry.graced ? " · forgiven, not counted in the score" : ""}
        </span>
      </div>
      {entry.offset ? <span className="session-report__offset">+{entry.offset}</span> : null}
    </li>
  );
}

/** What the session report dialog shows for one stored session. */
export function SessionReportBody({ record, nowMs, titleId, onClose }: SessionReportBodyProps) {
  const timeline = useMemo(() => buildTimeline(record), [record]);
  const headline = reportHeadline(record, nowMs);
  const unmeasured = measurementNote(record);
  return (
    <div className="session-report">
      <h2 id={titleId} className="session-report__title">
        Session report
      </h2>
      <p className="session-report__headline">
        {headline.day}
        {headline.intention ? (
          <>
            {" · "}
            <strong>{headline.intention}</strong>
          </>
        ) : null}
        {` · ${headline.outcome}`}
      </p>
      <dl className="session-report__facts">
        {reportFacts(record, timeline).map((fact) => (
          <div key={fact.caption} className="session-report__fact">
            <dt>{fact.caption}</dt>
            <dd>{fact.value}</dd>
          </div>
        ))}
      </dl>
      <h3 className="session-report__label">Interruptions</h3>
      {timeline.entries.length === 0 ? (
        <p className="session-report__empty">{NO_INTERRUPTIONS_TEXT}</p>
      ) : (
        <ol className="session-report__entries">
          {timeline.entries.map((entry, index) => (
            <InterruptionRow key={`${entry.atMs}-${index}`} entry={entry} />
          ))}
        </ol>
      )}
      {unmeasured ? <p className="session-report__note">{unmeasured}</p> : null}
      <div className="session-report__actions">
        <button type="button" className="secondary" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
