import { wholeMinutes } from "../history/formats";
import { focusedSecOf } from "../history/journeyTexts";
import { environmentInfo } from "../rules/environments";
import type { SessionRecord } from "../session/sessionRecord";

/** The desktop notification of a session that ended while its window was out of sight. */
export interface SessionEndNotice {
  title: string;
  /** The intention, or empty. */
  body: string;
}

/** "Session complete · 50 min of Deep focus", or "Session ended · …" for any other outcome. */
export function sessionEndNotice(record: SessionRecord): SessionEndNotice {
  const outcome = record.status === "completed" ? "Session complete" : "Session ended";
  const minutes = wholeMinutes(focusedSecOf(record));
  return {
    title: `${outcome} · ${minutes} min of ${environmentInfo(record.environment).label} focus`,
    body: record.intention ?? "",
  };
}
