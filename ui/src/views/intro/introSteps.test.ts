import { INTRO_STEPS, mainButtonEnabled, nextStep, previousStep, progressText, stepNumber, type IntroStepId } from "./introSteps";

describe("introduction steps", () => {
  it("come in the order Welcome, Set up, Your phone", () => {
    expect(INTRO_STEPS.map((step) => [step.id, step.label, step.mainLabel])).toEqual([
      ["why", "Welcome", "Continue"],
      ["watch", "Set up", "I understand"],
      ["pair", "Your phone", "Start focusing"],
    ]);
  });

  it.each<[IntroStepId, number, IntroStepId | null, IntroStepId | null, string]>([
    ["why", 1, null, "watch", "Welcome, step 1 of 3"],
    ["watch", 2, "why", "pair", "Set up, step 2 of 3"],
    ["pair", 3, "watch", null, "Your phone, step 3 of 3"],
  ])("%s is number %s, goes back to %s and on to %s, and reads %j", (id, number, previous, next, text) => {
    expect(stepNumber(id)).toBe(number);
    expect(previousStep(id)).toBe(previous);
    expect(nextStep(id)).toBe(next);
    expect(progressText(id)).toBe(text);
  });

  it.each<[IntroStepId, boolean, boolean]>([
    ["why", false, true],
    ["watch", false, false],
    ["watch", true, true],
    ["pair", false, true],
  ])("on %s with the acknowledgement %s the main button is enabled: %s", (id, acknowledged, enabled) => {
    expect(mainButtonEnabled(id, acknowledged)).toBe(enabled);
  });
});
