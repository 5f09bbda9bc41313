import { useContext, useEffect, useId, useState } from "react";
import type { SessionFindings } from "../../session/sessionFindings";
import type { SessionRecord } from "../../session/sessionRecord";
import { Dialog } from "../Dialog";
import { EngineContext } from "../useController";
import { SessionReportBody } from "./SessionReportBody";

export interface SessionReportDialogProps {
  record: SessionRecord;
  /** Called once the dialog has finished closing. */
  onClose: () => void;
}

/** The block hits and recovery times of one session, loaded through the controller when there is one. */
function useSessionFindings(sessionId: string): SessionFindings | undefined {
  const engine = useContext(EngineContext);
  const [findings, setFindings] = useState<SessionFindings | undefined>(undefined);
  useEffect(() => {
    if (!engine) return;
    let latest = true;
    engine.sessionFindings([sessionId]).then(
      (loaded) => {
        if (latest) setFindings(loaded);
      },
      (error: unknown) => console.error("The block hits of the session could not be read:", error),
    );
    return () => {
      latest = false;
    };
  }, [engine, sessionId]);
  return findings;
}

/** The session report as a wide modal dialog; Escape, the backdrop or "Close" dismiss it. */
export function SessionReportDialog({ record, onClose }: SessionReportDialogProps) {
  const titleId = useId();
  // "Today" and "Yesterday" are judged from the moment the report opened.
  const [openedAtMs] = useState(() => Date.now());
  const findings = useSessionFindings(record.id);
  return (
    <Dialog wide labelledBy={titleId} onDismiss={onClose}>
      {(close) => <SessionReportBody record={record} nowMs={openedAtMs} titleId={titleId} onClose={close} findings={findings} />}
    </Dialog>
  );
}
