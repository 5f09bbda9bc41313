import { patternSpecificity } from "../../rules/patterns";
import { trimWhiteSpace } from "../../rules/unicodeText";
/**
 * During a locked session the live environment may be made stricter (more blocks, fewer allows,
 * allow-only switched on) but never looser; every other environment stays fully editable.
 */
export function editorAccess(environment, liveEnvironment, locked, allowOnlyOn) {
    const listLocked = locked && liveEnvironment === environment;
    return {
        listLocked,
        addBlock: true,
        removeBlock: !listLocked,
        addAllow: !listLocked,
        removeAllow: true,
        switchAllowOnly: !(listLocked && allowOnlyOn),
    };
}
/** The allow-only environments after switching one: on moves it to the end, off takes it out. */
export function withAllowOnly(modes, environment, on) {
    const others = modes.filter((mode) => mode !== environment);
    return on ? [...others, environment] : others;
}
/**
 * The pattern an add field passes on for what was typed, or null when the text cannot make a
 * rule (blank, or asterisks and blanks alone); then the field keeps the text.
 */
export function enteredPattern(text) {
    const trimmed = trimWhiteSpace(text);
    if (trimmed === "" || patternSpecificity(trimmed) === 0)
        return null;
    return trimmed;
}
