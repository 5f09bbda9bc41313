import { rulesToPolicyLists } from "../../rules/policyLists";
import { remainingSeconds } from "../../session/sessionClock";
import { isActive } from "../../session/sessionState";
import { sessionMoved, type ControllerSnapshot } from "../controllerSnapshot";
import { settle, settled } from "../nativeCalls";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import type { PageSide } from "../pageSide";
import { watch } from "../watch";
import type { BlockSelfTest } from "./blockSelfTest";
import type { LockMemory } from "./lockMemory";

interface RemotePolicy {
  sessionId: string;
  endsAt: number;
  strict: boolean;
}

/** What the policy for another device's session depends on; it is looked at again when this changes. */
function remoteInputsOf({ ready, sentinel }: ControllerSnapshot): string {
  const remote = sentinel.views.find((view) => view.role === "companion");
  return JSON.stringify([
    ready,
    remote?.session.sessionId ?? null,
    remote ? Math.round(remote.remainingSec / 60) : null,
    remote?.session.locked ?? null,
    sentinel.connected,
  ]);
}

/**
 * Keeps the native block policy in step: the rules of the session's environment while a session runs
 * here, the rules of every environment while another device runs one, nothing otherwise.
 */
export function syncBlockPolicy(
  native: NativeSide,
  page: PageSide,
  snapshot: Observable<ControllerSnapshot>,
  lock: LockMemory,
  selfTest: BlockSelfTest,
): () => void {
  let pushedLocalPolicy = false;
  let remotePolicy: RemotePolicy | null = null;
  let remoteInputs = "";
  let checkedSessionId: string | null = null;

  function evaluateLocal(): void {
    const { ready, state, rules, locked } = snapshot.get();
    if (!ready) return;
    if (!isActive(state) && remotePolicy !== null) return;
    if (isActive(state)) remotePolicy = null;
    if (!isActive(state)) {
      const force = pushedLocalPolicy;
      pushedLocalPolicy = false;
      lock.forget();
      settle(() => native.clearBlockPolicy(force));
      return;
    }
    const lists = rulesToPolicyLists(rules, state.environment);
    if (lists.apps.length === 0 && lists.domains.length === 0) return;
    pushedLocalPolicy = true;
    const endsAt = page.now() + (remainingSeconds(state, page.now()) ?? 0) * 1000;
    const applied = settled(() => native.setBlockPolicy({ apps: lists.apps, domains: lists.domains, endsAt, strict: locked }));
    if (lists.domains.length > 0 && state.id !== checkedSessionId) {
      // Once per session, after its sites are in the browsers' files; the check runs on its own.
      checkedSessionId = state.id;
      void applied.then(selfTest.run);
    }
  }

  /** While another device runs the session, the block rules of every environment hold here too. */
  function evaluateRemote(): void {
    const { ready, state, rules, sentinel } = snapshot.get();
    if (!ready || isActive(state)) return;
    const remote = sentinel.views.find((view) => view.role === "companion");
    if (!remote) {
      if (remotePolicy !== null && sentinel.connected) {
        remotePolicy = null;
        settle(() => native.clearBlockPolicy(true));
      }
      return;
    }
    const strict = remote.session.locked;
    const endsAt = page.now() + Math.max(60, remote.remainingSec) * 1000;
    if (
      remotePolicy !== null &&
      remotePolicy.sessionId === remote.session.sessionId &&
      remotePolicy.strict === strict &&
      Math.abs(remotePolicy.endsAt - endsAt) < 60_000
    ) {
      return;
    }
    const lists = rulesToPolicyLists(rules);
    if (lists.apps.length === 0 && lists.domains.length === 0) return;
    remotePolicy = { sessionId: remote.session.sessionId, endsAt, strict };
    settle(() => native.setBlockPolicy({ apps: lists.apps, domains: lists.domains, endsAt, strict }));
  }

  return watch(snapshot, (previous, current) => {
    const moved = sessionMoved(previous.state, current.state);
    const rulesChanged = previous.rules !== current.rules;
    if (previous.ready !== current.ready || moved || rulesChanged || previous.prefs.strictMode !== current.prefs.strictMode) {
      evaluateLocal();
    }
    const inputs = remoteInputsOf(current);
    const inputsChanged = inputs !== remoteInputs;
    remoteInputs = inputs;
    if (inputsChanged || moved || rulesChanged) evaluateRemote();
  });
}
