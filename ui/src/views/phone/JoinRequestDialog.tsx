import { useEffect, useMemo, useRef, useState } from "react";
import { lanHttpClient } from "../../companion/lanHttpClient";
import { messageFor } from "../../companion/messages";
import { joinedToast } from "../../companion/pairingLabels";
import { answerJoinRequest, listJoinRequests, type JoinRequest } from "../../companion/requests";
import { pointsAtThisComputer } from "../../companion/syncSettings";
import type { KeyValueStore } from "../../session/store/repositories";
import { Dialog } from "../Dialog";
import { Icon } from "../icons";
import { announceDevicesChanged } from "../../companion/linkNotices";
import { shellPhoneScreensSide } from "./pairingSide";
import { useSyncSettings } from "./useSyncSettings";
import "./phone.css";

export const JOIN_POLL_MS = 1500;
export const JOIN_TOAST_MS = 6000;

export interface JoinRequestDialogProps {
  storage: KeyValueStore;
  bringWindowForward?: () => Promise<void>;
}

const ignore = () => {};

/** Asks the user to allow or deny each phone that wants to join this computer, one after the other. */
export function JoinRequestDialog({
  storage,
  bringWindowForward = shellPhoneScreensSide().bringWindowForward,
}: JoinRequestDialogProps) {
  const settings = useSyncSettings(storage);
  const baseUrl = settings && pointsAtThisComputer(settings) ? settings.baseUrl : null;
  const token = settings?.deviceToken ?? null;
  const client = useMemo(() => (baseUrl ? lanHttpClient(baseUrl, token) : null), [baseUrl, token]);

  const [requests, setRequests] = useState<JoinRequest[]>([]);
  const [answering, setAnswering] = useState(false);
  const [toast, setToast] = useState<string | null>(null);
  const seen = useRef(new Set<string>());
  const answered = useRef(new Set<string>());
  const bringForward = useRef(bringWindowForward);
  bringForward.current = bringWindowForward;

  useEffect(() => {
    if (!client) {
      setRequests([]);
      return;
    }
    let stopped = false;
    let reading = false;
    const poll = async () => {
      if (reading) return;
      reading = true;
      const result = await listJoinRequests(client);
      reading = false;
      if (stopped || !result.ok) return;
      const waiting = result.requests.filter((request) => !answered.current.has(request.requestId));
      const fresh = waiting.filter((request) => !seen.current.has(request.requestId));
      for (const request of fresh) seen.current.add(request.requestId);
      if (fresh.length > 0) void bringForward.current().catch(ignore);
      setRequests(waiting);
    };
    void poll();
    const timer = setInterval(() => void poll(), JOIN_POLL_MS);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [client]);

  useEffect(() => {
    if (toast === null) return;
    const timer = setTimeout(() => setToast(null), JOIN_TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast]);

  const answer = async (request: JoinRequest, allow: boolean) => {
    if (!client) return;
    answered.current.add(request.requestId);
    setRequests((waiting) => waiting.filter((item) => item.requestId !== request.requestId));
    setAnswering(true);
    const result = await answerJoinRequest(client, request.requestId, allow);
    setAnswering(false);
    if (!result.ok) {
      setToast(messageFor(result.error, result.detail));
    } else if (allow) {
      setToast(joinedToast(request.name));
      announceDevicesChanged();
    }
  };

  const first = requests[0];
  return (
    <>
      {first ? (
        <Dialog
          key={first.requestId}
          role="alertdialog"
          dismissable={false}
          onDismiss={ignore}
          labelledBy="join-request-title"
          describedBy="join-request-text"
        >
          <div className="join-request__icon">
            <Icon name="phone" size={22} />
          </div>
          <h2 id="join-request-title">{first.name} wants to connect</h2>
          <p id="join-request-text">
            A phone on your Wi-Fi asked to connect to Calmora on this computer. Allow it if it is your phone: your focus sessions
            will then show, and can be paused or ended, on both.
          </p>
          <div className="dialog__actions">
            <button type="button" className="secondary" disabled={answering} onClick={() => void answer(first, false)}>
              Deny
            </button>
            <button
              type="button"
              className="primary"
              data-autofocus
              disabled={answering}
              onClick={() => void answer(first, true)}
            >
              Allow
            </button>
          </div>
        </Dialog>
      ) : null}
      {toast !== null && !first ? (
        <div className="join-request-toast" role="status" aria-live="polite">
          <div className="toast">
            <Icon name="phone" size={16} />
            <span>{toast}</span>
          </div>
        </div>
      ) : null}
    </>
  );
}
