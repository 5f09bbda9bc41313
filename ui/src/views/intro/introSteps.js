export const INTRO_STEPS = [
    { id: "why", label: "Welcome", mainLabel: "Continue" },
    { id: "watch", label: "Set up", mainLabel: "I understand" },
    { id: "pair", label: "Your phone", mainLabel: "Start focusing" },
];
export const FIRST_STEP = INTRO_STEPS[0].id;
function indexOf(id) {
    return INTRO_STEPS.findIndex((step) => step.id === id);
}
export function introStep(id) {
    return INTRO_STEPS[indexOf(id)];
}
/** The 1-based number of a step, which is also how many progress segments are filled. */
export function stepNumber(id) {
    return indexOf(id) + 1;
}
/** The step after this one; null on the last, whose main button finishes instead. */
export function nextStep(id) {
    return INTRO_STEPS[indexOf(id) + 1]?.id ?? null;
}
/** The step before this one; null on the first, where the back button is disabled. */
export function previousStep(id) {
    const index = indexOf(id);
    return index > 0 ? INTRO_STEPS[index - 1].id : null;
}
/** What the progress bar reads out, e.g. "Set up, step 2 of 3". */
export function progressText(id) {
    return `${introStep(id).label}, step ${stepNumber(id)} of ${INTRO_STEPS.length}`;
}
/** The set-up step asks for the acknowledgement before its main button works. */
export function mainButtonEnabled(id, acknowledged) {
    return id !== "watch" || acknowledged;
}
