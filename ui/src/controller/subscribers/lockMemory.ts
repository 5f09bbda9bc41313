import { isActive, type SessionState } from "../../session/sessionState";
import type { PageSide } from "../pageSide";

export const LOCKED_SESSION_KEY = "calmora.lockedSession";

/** Which session is locked; kept in the page's storage so that a reload still knows. */
export interface LockMemory {
  /** Decided once per session id, the first time it is asked, from the preferences of that moment. */
  isLocked(state: SessionState): boolean;
  /** A session taken up again after a restart keeps the lock it had. */
  adopt(sessionId: string, locked: boolean): void;
  forget(): void;
}

export function createLockMemory(page: PageSide, strictNow: () => boolean): LockMemory {
  let lockedId = readLockedId();
  let decidedId: string | null = null;

  function readLockedId(): string | null {
    try {
      return page.localStorage?.getItem(LOCKED_SESSION_KEY) ?? null;
    } catch {
      return null;
    }
  }

  function remember(id: string | null): void {
    lockedId = id;
    try {
      if (id === null) page.localStorage?.removeItem(LOCKED_SESSION_KEY);
      else page.localStorage?.setItem(LOCKED_SESSION_KEY, id);
    } catch {
      // Without page storage the lock lives for this page only.
    }
  }

  return {
    isLocked(state) {
      if (!isActive(state)) return false;
      if (state.id !== decidedId && state.id !== lockedId) {
        decidedId = state.id;
        if (strictNow()) remember(state.id);
      }
      return state.id === lockedId;
    },
    adopt(sessionId, locked) {
      decidedId = sessionId;
      if (locked) remember(sessionId);
    },
    forget() {
      remember(null);
    },
  };
}
