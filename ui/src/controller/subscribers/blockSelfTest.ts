import { parseBlockCheck, type BlockCheckState } from "../blockCheck";
import type { ControllerSnapshot, Publish } from "../controllerSnapshot";
import type { NativeSide } from "../nativeSide";
import type { Observable } from "../observable";
import { messageOf } from "../../messageOf";

/** The block self-test over the installed browsers, published as `blockCheck`; one run at a time. */
export interface BlockSelfTest {
  run(): void;
  dispose(): void;
}

export function createBlockSelfTest(
  native: NativeSide,
  snapshot: Observable<ControllerSnapshot>,
  publish: Publish,
): BlockSelfTest {
  let disposed = false;
  return {
    run() {
      const current = snapshot.get().blockCheck;
      if (disposed || current.checking) return;
      publish({ blockCheck: { ...current, checking: true } });
      const answered = (changes: Partial<BlockCheckState>) => {
        if (!disposed) publish({ blockCheck: { ...snapshot.get().blockCheck, checking: false, ...changes } });
      };
      let call: Promise<unknown>;
      try {
        call = native.checkSiteBlocking();
      } catch (error) {
        call = Promise.reject(error);
      }
      call.then(
        (answer) => {
          const report = parseBlockCheck(answer);
          answered(report ? { report, error: null } : { error: null });
        },
        (error: unknown) => answered({ error: messageOf(error) }),
      );
    },
    dispose() {
      disposed = true;
    },
  };
}
