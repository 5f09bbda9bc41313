// @vitest-environment node
import { DEFAULT_PREFS, idleMinutesOf, prefsFromText, type DesktopPrefs } from "./prefs";

const read = (stored: unknown) => prefsFromText(JSON.stringify(stored));

describe("prefsFromText", () => {
  it.each<[string, unknown, Partial<DesktopPrefs>]>([
    ["strictMode alone means locked", { strictMode: true }, { level: "locked", strictMode: true, dedicatedSession: true }],
    [
      "no dedicated session and no level is gentle",
      { dedicatedSession: false },
      { level: "gentle", strictMode: false, dedicatedSession: true },
    ],
    [
      "strictMode without a dedicated session is not locked",
      { dedicatedSession: false, strictMode: true },
      { level: "gentle", strictMode: false },
    ],
    ["strictMode wins over a stored level", { level: "gentle", strictMode: true }, { level: "locked", strictMode: true }],
    ["a stored level is kept", { level: "gentle" }, { level: "gentle", strictMode: false }],
    ["a stored locked level sets strictMode", { level: "locked" }, { level: "locked", strictMode: true }],
    ["an unknown level falls back to firm", { level: "brutal" }, { level: "firm" }],
    ["lastPlannedMin above the range", { lastPlannedMin: 1000 }, { lastPlannedMin: 480 }],
    ["lastPlannedMin below the range", { lastPlannedMin: 0 }, { lastPlannedMin: 1 }],
    ["lastPlannedMin as text", { lastPlannedMin: "25" }, { lastPlannedMin: 25 }],
    ["lastPlannedMin as other text", { lastPlannedMin: "60" }, { lastPlannedMin: 25 }],
    ["idleMinutes rounds halves up", { idleMinutes: 2.5 }, { idleMinutes: 3 }],
    ["idleMinutes within the range", { idleMinutes: 90 }, { idleMinutes: 90 }],
    ["idleMinutes above the range", { idleMinutes: 999 }, { idleMinutes: 120 }],
    ["idleMinutes that is not a number", { idleMinutes: "7" }, { idleMinutes: 5 }],
    [
      "allow-only environments in their fixed order",
      { allowOnlyModes: ["rapid", "deep", "other", "rapid"] },
      { allowOnlyModes: ["deep", "rapid"] },
    ],
    ["allow-only environments that are not a list", { allowOnlyModes: "deep" }, { allowOnlyModes: [] }],
    ["an unknown scheme", { scheme: "sepia" }, { scheme: "system" }],
    ["a known scheme and motion", { scheme: "light", motion: "full" }, { scheme: "light", motion: "full" }],
    ["an unknown motion", { motion: "slow" }, { motion: "system" }],
    ["an unknown environment", { lastEnvironment: "mars" }, { lastEnvironment: "deep" }],
    [
      "flags only when stored as true",
      { storeAppNames: "true", introSeen: 1, starterRulesSeeded: true },
      { storeAppNames: false, introSeen: false, starterRulesSeeded: true },
    ],
  ])("%s", (_name, stored, expected) => {
    expect(read(stored)).toEqual({ ...DEFAULT_PREFS, ...expected });
  });

  it.each([null, "", "not json", "[]", "5", "null", '"text"'])("reads %j as all defaults", (text) => {
    expect(prefsFromText(text)).toEqual(DEFAULT_PREFS);
  });

  it("never hands out the defaults' own list", () => {
    const prefs = prefsFromText(null);
    prefs.allowOnlyModes.push("deep");
    expect(DEFAULT_PREFS.allowOnlyModes).toEqual([]);
  });
});

describe("idleMinutesOf", () => {
  it.each([
    [5, 5],
    [0, 1],
    [61, 61],
    [121, 120],
    [NaN, 5],
    [undefined, 5],
  ])("%j gives %i", (value, expected) => {
    expect(idleMinutesOf(value)).toBe(expected);
  });
});
