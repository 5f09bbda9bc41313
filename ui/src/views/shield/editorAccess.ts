import type { Environment } from "../../rules/environments";

/** What the rules editor lets the user change in one environment right now. */
export interface EditorAccess {
  /** The environment of a locked session that is still active: it may only become stricter. */
  listLocked: boolean;
  addBlock: boolean;
  removeBlock: boolean;
  addAllow: boolean;
  removeAllow: boolean;
  /** Whether the allow-only switch can move from where it is. */
  switchAllowOnly: boolean;
}

/**
 * During a locked session the live environment may be made stricter (more blocks, fewer allows,
 * allow-only switched on) but never looser; every other environment stays fully editable.
 */
export function editorAccess(
  environment: Environment,
  liveEnvironment: Environment | null,
  locked: boolean,
  allowOnlyOn: boolean,
): EditorAccess {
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
export function withAllowOnly(modes: readonly Environment[], environment: Environment, on: boolean): Environment[] {
  const others = modes.filter((mode) => mode !== environment);
  return on ? [...others, environment] : others;
}
