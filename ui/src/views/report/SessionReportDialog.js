import { jsx as _jsx } from "react/jsx-runtime";
import { useId, useState } from "react";
import { Dialog } from "../Dialog";
import { SessionReportBody } from "./SessionReportBody";
/** The session report as a wide modal dialog; Escape, the backdrop or "Close" dismiss it. */
export function SessionReportDialog({ record, onClose }) {
    const titleId = useId();
    // "Today" and "Yesterday" are judged from the moment the report opened.
    const [openedAtMs] = useState(() => Date.now());
    return (_jsx(Dialog, { wide: true, labelledBy: titleId, onDismiss: onClose, children: (close) => _jsx(SessionReportBody, { record: record, nowMs: openedAtMs, titleId: titleId, onClose: close }) }));
}
