export const ENVIRONMENTS = [
    { id: "deep", label: "Deep", hint: "One hard thing, uninterrupted.", icon: "bolt" },
    { id: "creative", label: "Creative", hint: "Exploring; wandering is part of it.", icon: "sparkle" },
    { id: "learning", label: "Learning", hint: "Reading and taking it in.", icon: "book" },
    { id: "rapid", label: "Rapid", hint: "Many small things, quickly.", icon: "wind" },
];
export const ENVIRONMENT_IDS = ENVIRONMENTS.map((environment) => environment.id);
export function isEnvironment(value) {
    return typeof value === "string" && ENVIRONMENT_IDS.includes(value);
}
/** The environment to show for a stored id; unknown ids are shown as "deep". */
export function environmentInfo(id) {
    return ENVIRONMENTS.find((environment) => environment.id === id) ?? ENVIRONMENTS[0];
}
