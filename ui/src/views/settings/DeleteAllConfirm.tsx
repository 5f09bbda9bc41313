import { Dialog } from "../Dialog";
import { showToast } from "../toasts";
import { useEngine } from "../useController";
import { messageOf } from "../../messageOf";

/** The alert that stands between "Delete all sessions" and the deletion. */
export function DeleteAllConfirm({ onDismiss }: { onDismiss: () => void }) {
  const engine = useEngine();
  return (
    <Dialog role="alertdialog" labelledBy="delete-all-title" describedBy="delete-all-text" onDismiss={onDismiss}>
      {(close) => (
        <>
          <h2 id="delete-all-title">Delete every session on this machine?</h2>
          <p id="delete-all-text">This cannot be undone.</p>
          <div className="dialog__actions">
            <button type="button" className="quiet" data-autofocus onClick={close}>
              Cancel
            </button>
            <button
              type="button"
              className="settings-danger"
              onClick={() => {
                engine
                  .deleteAllData()
                  .catch((error: unknown) => showToast(`The sessions could not be deleted: ${messageOf(error)}`, "alert"));
                close();
              }}
            >
              Delete everything
            </button>
          </div>
        </>
      )}
    </Dialog>
  );
}
