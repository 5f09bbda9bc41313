import { useState } from "react";
import type { SessionRecord } from "../session/sessionRecord";
import type { SessionState } from "../session/sessionState";
import { wholeMinutes } from "../history/formats";
import { focusedSecOf } from "../history/journeyTexts";
import { useCountUp } from "./countUp";
import { shortDuration } from "./format";
import { Icon } from "./icons";
import { MOSAIC_TILES, mosaicOfHistory } from "../history/mosaic";
import { SessionReportDialog } from "./report/SessionReportDialog";
import { Ring } from "./Ring";
import { useSnapshot } from "./useController";

interface DoneViewProps {
  state: SessionState;
  record: SessionRecord;
  onAnotherRound: () => void;
  onDone: () => void;
}

/** Notes under the facts, in order; the last one is always there. */
export function doneNotes(record: SessionRecord): string[] {
  const notes: string[] = [];
  if (record.ffi === null) {
    notes.push(
      "Too short to score. The session is saved with everything that was measured, and no FFI — a number here would be an invention.",
    );
  }
  if (record.origin === "desktop" && record.note !== null) {
    notes.push(record.note);
  } else if (record.sensorDegraded) {
    notes.push(
      "The paired sensor stopped reporting part way through, so phone pickups during that stretch were not counted. This session is marked partial.",
    );
  }
  notes.push(`Recorded in ${record.enforcement} mode, which is what the granted permissions allow.`);
  return notes;
}

export function DoneView({ state, record, onAnotherRound, onDone }: DoneViewProps) {
  const { history } = useSnapshot();
  const [reportOpen, setReportOpen] = useState(false);
  const completed = record.status === "completed";
  const focused = focusedSecOf(record);
  const focusedMinutes = wholeMinutes(focused);
  const minutes = useCountUp(focusedMinutes);
  const fraction = completed ? 1 : record.plannedSec > 0 ? focused / record.plannedSec : 0;
  const heading = completed ? "Session complete" : "Session ended";
  const placed = mosaicOfHistory(history).filled;
  return (
    <div className="done">
      <Ring className="ring--small" fraction={fraction} tone={completed ? "completed" : "muted"} label={heading}>
        {completed ? (
          <svg className="done__mark done__mark--check" viewBox="0 0 48 48" aria-hidden="true">
            <path
              d="M14 25l7 7 14-16"
              fill="none"
              stroke="currentColor"
              strokeWidth="4"
              strokeLinecap="round"
              strokeLinejoin="round"
            />
          </svg>
        ) : (
          <svg className="done__mark" viewBox="0 0 48 48" aria-hidden="true">
            <path d="M16 24h16" stroke="currentColor" strokeWidth="4" strokeLinecap="round" />
          </svg>
        )}
      </Ring>
      <h1 className="heading">{heading}</h1>
      <p className="done__line">
        <span className="tabular">{minutes}</span>
        {focusedMinutes === 1 ? " minute" : " minutes"} of focus
        {state.intention ? (
          <>
            {" "}
            on <strong>{state.intention}</strong>
          </>
        ) : null}
        {completed ? null : " · that still counts"}
      </p>
      <dl className="facts">
        <div>
          <dt>FFI</dt> <dd>{record.ffi ?? "—"}</dd>
        </div>
        <div>
          <dt>Length</dt> <dd>{shortDuration(record.totalSec)}</dd>
        </div>
        <div>
          <dt>Paused</dt> <dd>{shortDuration(record.pausedSec)}</dd>
        </div>
        <div>
          <dt>Interruptions</dt> <dd>{record.lifts.length}</dd>
        </div>
      </dl>
      <div className="notes">
        {doneNotes(record).map((note) => (
          <p key={note}>{note}</p>
        ))}
      </div>
      {completed && placed > 0 ? (
        <div className="reward">
          <span className="reward__tile" aria-hidden="true" style={{ "--tile": placed - 1 } as React.CSSProperties} />
          <p>
            <strong>A new tile joined your mosaic</strong>
            <br />
            {placed} of {MOSAIC_TILES} · nothing is ever taken away
          </p>
        </div>
      ) : null}
      <div className="actions">
        <button type="button" className="quiet" onClick={() => setReportOpen(true)}>
          <Icon name="book" size={16} /> Full report
        </button>
        <button type="button" className="secondary" onClick={onDone}>
          Done
        </button>
        <button type="button" className="primary" onClick={onAnotherRound}>
          Another round
        </button>
      </div>
      {reportOpen ? <SessionReportDialog record={record} onClose={() => setReportOpen(false)} /> : null}
    </div>
  );
}
