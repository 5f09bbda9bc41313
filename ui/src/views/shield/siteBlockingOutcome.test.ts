// @vitest-environment node
import {
  afterSetupAnswer,
  afterSetupFailure,
  afterStatus,
  SITE_BLOCKING_ASKING_NOTE,
  SITE_BLOCKING_DECLINED_NOTE,
  SITE_BLOCKING_DONE_NOTE,
  SITE_BLOCKING_HELPER_NOTE,
  SITE_BLOCKING_OWNED_FILES_NOTE,
  SITE_BLOCKING_UNFINISHED_NOTE,
  siteBlockingModeNote,
  UNKNOWN_SITE_BLOCKING,
  whileSettingUp,
  type SiteBlockingState,
} from "./siteBlockingOutcome";

describe("site blocking as a view holds it", () => {
  it.each<[unknown, boolean]>([
    [true, true],
    [false, false],
    [null, false],
    ["true", false],
  ])("a status answer %j makes ready %s", (answer, ready) => {
    expect(afterStatus(UNKNOWN_SITE_BLOCKING, answer)).toEqual({ ready, note: null });
  });

  it.each<[unknown, string | null]>([
    ["helper", SITE_BLOCKING_HELPER_NOTE],
    ["ownedFiles", SITE_BLOCKING_OWNED_FILES_NOTE],
    [undefined, null],
    ["registry", null],
  ])("says which way site blocking works for the mode %j", (mode, note) => {
    expect(siteBlockingModeNote(mode)).toBe(note);
  });

  it("asks for the password before the set-up runs", () => {
    expect(whileSettingUp({ ready: false, note: null })).toEqual({ ready: false, note: SITE_BLOCKING_ASKING_NOTE });
  });

  it.each<[unknown, SiteBlockingState]>([
    [true, { ready: true, note: SITE_BLOCKING_DONE_NOTE }],
    [false, { ready: false, note: SITE_BLOCKING_UNFINISHED_NOTE }],
    [null, { ready: false, note: SITE_BLOCKING_UNFINISHED_NOTE }],
  ])("a set-up answer %j", (answer, expected) => {
    expect(afterSetupAnswer(answer)).toEqual(expected);
  });

  it.each<[unknown, boolean | null, SiteBlockingState]>([
    [new Error("declined"), false, { ready: false, note: SITE_BLOCKING_DECLINED_NOTE }],
    ["declined", false, { ready: false, note: SITE_BLOCKING_DECLINED_NOTE }],
    [new Error("setup_failed (1)"), false, { ready: false, note: SITE_BLOCKING_UNFINISHED_NOTE }],
    [new Error("declined by policy"), true, { ready: true, note: SITE_BLOCKING_UNFINISHED_NOTE }],
    [new Error("No such file or directory"), null, { ready: null, note: SITE_BLOCKING_UNFINISHED_NOTE }],
  ])("a set-up failure %s leaves ready %s", (error, ready, expected) => {
    expect(afterSetupFailure({ ready, note: SITE_BLOCKING_ASKING_NOTE }, error)).toEqual(expected);
  });
});
