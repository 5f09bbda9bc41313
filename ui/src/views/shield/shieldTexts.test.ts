// @vitest-environment node
import { allowOnlyCaption, blockCountLine, editorLede, healthNote, healthSummary, SITE_BLOCKING_ON_NOTE } from "./shieldTexts";
import { SITE_BLOCKING_HELPER_NOTE, SITE_BLOCKING_OFFER_NOTE } from "./siteBlockingOutcome";

describe("the Shield page's texts", () => {
  it.each([
    [0, 0, "Nothing blocked yet"],
    [14, 13, "14 sites and 13 apps blocked"],
    [1, 0, "1 site blocked"],
    [0, 1, "1 app blocked"],
    [2, 1, "2 sites and 1 app blocked"],
  ])("%s sites and %s apps read %j", (sites, apps, expected) => {
    expect(blockCountLine({ sites, apps })).toBe(expected);
  });

  it("names the mode in lower case in the lede", () => {
    expect(editorLede("learning")).toBe(
      "Opening anything blocked here during a learning session brings up the block screen. " +
        "A name matches the app or the page title, so “youtube” covers the site in any browser.",
    );
  });

  it.each<[boolean, string[], string]>([
    [false, ["chrome"], "For work in one app, like Chrome or a PDF reader. Everything else is covered."],
    [true, [], "Add the apps you need below, for example firefox or libreoffice. Your desktop itself stays open."],
    [true, ["chrome", "acrobat"], "Only chrome, acrobat stay open. Your desktop itself stays open too."],
  ])("allow-only %s with %j is captioned %j", (on, patterns, expected) => {
    expect(allowOnlyCaption(on, patterns)).toBe(expected);
  });

  it.each<[boolean, boolean | null, boolean, string, string]>([
    [true, true, true, "Protection is healthy", "Blocked apps and sites are covered on this computer."],
    [true, false, false, "Protection needs a step", "Browsers do not refuse blocked sites yet."],
    [true, null, false, "Protection needs a step", "Browsers do not refuse blocked sites yet."],
    [false, true, false, "Protection needs a step", "Calmora cannot see which app is in front yet."],
  ])("app detection %s and site blocking %s", (appDetection, ready, healthy, title, text) => {
    expect(healthSummary(appDetection, ready)).toEqual({ healthy, title, text });
  });

  it.each<[string | null, boolean | null, string]>([
    ["Not finished. Try again.", true, "Not finished. Try again."],
    [null, true, SITE_BLOCKING_ON_NOTE],
    [null, false, SITE_BLOCKING_OFFER_NOTE],
    [null, null, SITE_BLOCKING_OFFER_NOTE],
  ])("the health note for note %j and ready %s", (note, ready, expected) => {
    expect(healthNote(note, ready)).toBe(expected);
  });

  it("adds which way site blocking works when the desktop app says", () => {
    expect(healthNote(null, true, "helper")).toBe(`${SITE_BLOCKING_ON_NOTE} ${SITE_BLOCKING_HELPER_NOTE}`);
  });
});
