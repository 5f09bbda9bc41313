import { useMemo } from "react";
import { measurementNote, NO_INTERRUPTIONS_TEXT, reportFacts, reportHeadline } from "../../history/sessionReport";
import {
  BLOCK_HITS_NOTE,
  findingFacts,
  hitEntries,
  liftRecovery,
  recoveryText,
  type HitEntry,
} from "../../history/recoveryTexts";
import { buildTimeline, causeIcon, type TimelineEntry } from "../../history/timeline";
import { NO_FINDINGS, type SessionFindings } from "../../session/sessionFindings";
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
  /** The session's block hits and recovery times, once loaded. */
  findings?: SessionFindings;
}

function InterruptionRow({ entry, recoveryMs }: { entry: TimelineEntry; recoveryMs: number | null }) {
  return (
    <li className="session-report__entry" data-graced={entry.graced || undefined} data-icon={causeIcon(entry.cause)}>
      <Icon name={causeIcon(entry.cause)} className="session-report__icon" size={16} />
      <div className="session-report__what">
        <strong>{entry.cause}</strong>
        <span className="session-report__when">
          At {entry.at}
          {entry.away ? ` · ${entry.away}` : ""}
          {recoveryMs !== null ? ` · back at work after ${recoveryText(recoveryMs)}` : ""}
          {entry.graced ? " · forgiven, not counted in the score" : ""}
        </span>
      </div>
      {entry.offset ? <span className="session-report__offset">+{entry.offset}</span> : null}
    </li>
  );
}

function HitRow({ entry }: { entry: HitEntry }) {
  return (
    <li className="session-report__entry" data-icon="shield">
      <Icon name="shield" className="session-report__icon" size={16} />
      <div className="session-report__what">
        <strong>{entry.subject}</strong>
        <span className="session-report__when">{entry.detail}</span>
      </div>
      {entry.offset ? <span className="session-report__offset">+{entry.offset}</span> : null}
    </li>
  );
}

/** What the session report dialog shows for one stored session. */
export function SessionReportBody({ record, nowMs, titleId, onClose, findings = NO_FINDINGS }: SessionReportBodyProps) {
  const timeline = useMemo(() => buildTimeline(record), [record]);
  const hits = useMemo(() => hitEntries(findings.hits, record.startedAtUtc), [findings, record]);
  const facts = [...reportFacts(record, timeline)];
  facts.splice(facts.findIndex((fact) => fact.caption === "Interruptions") + 1, 0, ...findingFacts(findings));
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
        {facts.map((fact) => (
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
            <InterruptionRow
              key={`${entry.atMs}-${index}`}
              entry={entry}
              recoveryMs={liftRecovery(findings.recoveries, entry.atMs, entry.source)?.recoveryMs ?? null}
            />
          ))}
        </ol>
      )}
      {hits.length > 0 ? (
        <>
          <h3 className="session-report__label">Blocked attempts</h3>
          <p className="session-report__note">{BLOCK_HITS_NOTE}</p>
          <ol className="session-report__entries" aria-label="Blocked attempts">
            {hits.map((entry, index) => (
              <HitRow key={`${entry.atMs}-${index}`} entry={entry} />
            ))}
          </ol>
        </>
      ) : null}
      {unmeasured ? <p className="session-report__note">{unmeasured}</p> : null}
      <div className="session-report__actions">
        <button type="button" className="secondary" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
