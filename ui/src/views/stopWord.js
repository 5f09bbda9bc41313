import { trimWhiteSpace } from "../rules/unicodeText";
export const STOP_WORD = "stop";
/** Whether typed text is the stop word once trimmed, inner white space collapsed and lower-cased. */
export function matchesStopWord(typed) {
    return trimWhiteSpace(typed).split(/\s+/u).join(" ").toLowerCase() === STOP_WORD;
}
