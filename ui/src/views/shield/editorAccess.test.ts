// @vitest-environment node
import type { Environment } from "../../rules/environments";
import { editorAccess, withAllowOnly, type EditorAccess } from "./editorAccess";

const LOCKED = { listLocked: true, addBlock: true, removeBlock: false, addAllow: false, removeAllow: true };

const OPEN: EditorAccess = {
  listLocked: false,
  addBlock: true,
  removeBlock: true,
  addAllow: true,
  removeAllow: true,
  switchAllowOnly: true,
};

describe("what the editor allows", () => {
  it.each<[string, Environment, Environment | null, boolean, boolean, EditorAccess]>([
    ["no session", "deep", null, false, false, OPEN],
    ["an unlocked session in the same mode", "deep", "deep", false, true, OPEN],
    ["a locked session in another mode", "creative", "deep", true, true, OPEN],
    [
      "a locked session in this mode, allow-only off: it can be switched on",
      "deep",
      "deep",
      true,
      false,
      { ...LOCKED, switchAllowOnly: true },
    ],
    [
      "a locked session in this mode, allow-only on: it stays on",
      "deep",
      "deep",
      true,
      true,
      { ...LOCKED, switchAllowOnly: false },
    ],
  ])("%s", (_case, environment, live, locked, allowOnly, expected) => {
    expect(editorAccess(environment, live, locked, allowOnly)).toEqual(expected);
  });
});

describe("switching allow-only", () => {
  it.each<[Environment[], Environment, boolean, Environment[]]>([
    [[], "deep", true, ["deep"]],
    [["deep", "rapid"], "deep", true, ["rapid", "deep"]],
    [["rapid"], "deep", false, ["rapid"]],
    [["deep", "rapid", "deep"], "deep", false, ["rapid"]],
  ])("%j with %s %s gives %j", (modes, environment, on, expected) => {
    expect(withAllowOnly(modes, environment, on)).toEqual(expected);
  });
});
