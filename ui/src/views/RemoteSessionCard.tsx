import { useState } from "react";
import type { RemoteCommand } from "../companion/liveChannelClient";
import type { LiveSessionView } from "../companion/liveSession";
import { Dialog } from "./Dialog";
import { EndOrKeepActions } from "./EndDialogs";
import { clockDuration } from "./format";
import { Icon } from "./icons";
import { useRemoteCountdown } from "./remoteCountdown";
import { Ring } from "./Ring";
import { useEngine, useSnapshot } from "./useController";
import "./RemoteSessionCard.css";

function EndRemoteDialog({ onEnd, onDismiss }: { onEnd: () => void; onDismiss: () => void }) {
  return (
    <Dialog role="alertdialog" labelledBy="remote-end-title" describedBy="remote-end-text" onDismiss={onDismiss}>
      {(close) => (
        <>
          <h2 id="remote-end-title">End this session?</h2>
          <p id="remote-end-text">It ends on your phone too, and is saved as it stands.</p>
          <EndOrKeepActions onEnd={onEnd} close={close} />
        </>
      )}
    </Dialog>
  );
}

/** Stands in for the start screen while a paired phone runs the session. */
export function RemoteSessionCard({ view }: { view: LiveSessionView }) {
  const engine = useEngine();
  const { sentinel } = useSnapshot();
  const remaining = useRemoteCountdown(view);
  const [confirmingEnd, setConfirmingEnd] = useState(false);
  // The state of the session when a command went out: the buttons wait until the phone reports a change.
  const [sentAt, setSentAt] = useState<string | null>(null);
  const { sessionId, state, plannedSec, locked } = view.session;
  const stateKey = `${sessionId}:${state}`;
  const running = state === "running";
  const disabled = !sentinel.connected || sentAt === stateKey;

  const send = (command: RemoteCommand) => {
    if (engine.sendRemoteCommand(sessionId, command)) setSentAt(stateKey);
  };

  const fraction = plannedSec > 0 ? remaining / plannedSec : 0;
  const ringLabel =
    view.session.remainingSec === undefined ? "Time left on your phone" : `${clockDuration(remaining)} left on your phone`;

  return (
    <div className="start remote">
      <div className="start__ring">
        <Ring fraction={fraction} smooth={running} label={ringLabel}>
          <span className="ring__big ring__big--time">{clockDuration(remaining)}</span>
          <span className="ring__caption">on your phone</span>
        </Ring>
      </div>
      <section className="remote-card start__column" aria-label="Session on your phone" data-locked={locked || undefined}>
        <p className="caption">Session on your phone</p>
        <p className="remote-card__countdown">{clockDuration(remaining)}</p>
        <p className="remote-card__live" aria-live="polite">
          {running ? `Focusing · ${Math.round(plannedSec / 60)} minute session started on your phone.` : "Paused on the phone."}
        </p>
        <p className="remote-card__text">
          One session runs across both devices, so a new one cannot start here until this one ends.
          {sentinel.sensing ? " Using this computer during it counts as an interruption." : null}
        </p>
        {locked ? (
          <p className="locked-note" data-level="locked">
            <Icon name="lock" size={14} /> Strict session · locked until the time runs out, here and on the phone.
          </p>
        ) : (
          <div className="actions">
            {running ? (
              <button type="button" className="secondary" disabled={disabled} onClick={() => send("pause")}>
                <Icon name="pause" size={16} /> Pause
              </button>
            ) : (
              <button type="button" className="secondary" disabled={disabled} onClick={() => send("resume")}>
                <Icon name="play" size={16} /> Resume
              </button>
            )}
            <button type="button" className="secondary" disabled={disabled} onClick={() => setConfirmingEnd(true)}>
              End session
            </button>
          </div>
        )}
        {sentinel.connected ? null : <p className="remote-card__reconnecting">Reconnecting to your phone…</p>}
      </section>
      {confirmingEnd ? <EndRemoteDialog onEnd={() => send("end")} onDismiss={() => setConfirmingEnd(false)} /> : null}
    </div>
  );
}
