import { useId, useState } from "react";
import type { SessionRecord } from "../../session/sessionRecord";
import { Dialog } from "../Dialog";
import { SessionReportBody } from "./SessionReportBody";

export interface SessionReportDialogProps {
  record: SessionRecord;
  /** Called once the dialog has finished closing. */
  onClose: () => void;
}

/** The session report as a wide modal dialog; Escape, the backdrop or "Close" dismiss it. */
export function SessionReportDialog({ record, onClose }: SessionReportDialogProps) {
  const titleId = useId();
  // "Today" and "Yesterday" are judged from the moment the report opened.
  const [openedAtMs] = useState(() => Date.now());
  return (
    <Dialog wide labelledBy={titleId} onDismiss={onClose}>
      {(close) => <SessionReportBody record={record} nowMs={openedAtMs} titleId={titleId} onClose={close} />}
    </Dialog>
  );
}
