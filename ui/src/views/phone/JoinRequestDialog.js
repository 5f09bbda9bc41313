import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useEffect, useMemo, useRef, useState } from "react";
import { lanHttpClient } from "../../companion/lanHttpClient";
import { messageFor } from "../../companion/messages";
import { joinedToast } from "../../companion/pairingLabels";
import { answerJoinRequest, listJoinRequests } from "../../companion/requests";
import { pointsAtThisComputer } from "../../companion/syncSettings";
import { Dialog } from "../Dialog";
import { Icon } from "../icons";
import { DEVICES_CHANGED_EVENT } from "./devicesChangedEvent";
import { shellPhoneScreensSide } from "./pairingSide";
import { useSyncSettings } from "./useSyncSettings";
import "./phone.css";
export const JOIN_POLL_MS = 1500;
export const JOIN_TOAST_MS = 6000;
const ignore = () => { };
/** Asks the user to allow or deny each phone that wants to join this computer, one after the other. */
export function JoinRequestDialog({ storage, bringWindowForward = shellPhoneScreensSide().bringWindowForward, }) {
    const settings = useSyncSettings(storage);
    const baseUrl = settings && pointsAtThisComputer(settings) ? settings.baseUrl : null;
    const token = settings?.deviceToken ?? null;
    const client = useMemo(() => (baseUrl ? lanHttpClient(baseUrl, token) : null), [baseUrl, token]);
    const [requests, setRequests] = useState([]);
    const [answering, setAnswering] = useState(false);
    const [toast, setToast] = useState(null);
    const seen = useRef(new Set());
    const answered = useRef(new Set());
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
            if (reading)
                return;
            reading = true;
            const result = await listJoinRequests(client);
            reading = false;
            if (stopped || !result.ok)
                return;
            const waiting = result.requests.filter((request) => !answered.current.has(request.requestId));
            const fresh = waiting.filter((request) => !seen.current.has(request.requestId));
            for (const request of fresh)
                seen.current.add(request.requestId);
            if (fresh.length > 0)
                void bringForward.current().catch(ignore);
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
        if (toast === null)
            return;
        const timer = setTimeout(() => setToast(null), JOIN_TOAST_MS);
        return () => clearTimeout(timer);
    }, [toast]);
    const answer = async (request, allow) => {
        if (!client)
            return;
        answered.current.add(request.requestId);
        setRequests((waiting) => waiting.filter((item) => item.requestId !== request.requestId));
        setAnswering(true);
        const result = await answerJoinRequest(client, request.requestId, allow);
        setAnswering(false);
        if (!result.ok) {
            setToast(messageFor(result.error, result.detail));
        }
        else if (allow) {
            setToast(joinedToast(request.name));
            window.dispatchEvent(new Event(DEVICES_CHANGED_EVENT));
        }
    };
    const first = requests[0];
    return (_jsxs(_Fragment, { children: [first ? (_jsxs(Dialog, { role: "alertdialog", dismissable: false, onDismiss: ignore, labelledBy: "join-request-title", describedBy: "join-request-text", children: [_jsx("div", { className: "join-request__icon", children: _jsx(Icon, { name: "phone", size: 22 }) }), _jsxs("h2", { id: "join-request-title", children: [first.name, " wants to connect"] }), _jsx("p", { id: "join-request-text", children: "A phone on your Wi-Fi asked to connect to Calmora on this computer. Allow it if it is your phone: your focus sessions will then show, and can be paused or ended, on both." }), _jsxs("div", { className: "dialog__actions", children: [_jsx("button", { type: "button", className: "secondary", disabled: answering, onClick: () => void answer(first, false), children: "Deny" }), _jsx("button", { type: "button", className: "primary", "data-autofocus": true, disabled: answering, onClick: () => void answer(first, true), children: "Allow" })] })] }, first.requestId)) : null, toast !== null && !first ? (_jsx("div", { className: "join-request-toast", role: "status", "aria-live": "polite", children: _jsxs("div", { className: "toast", children: [_jsx(Icon, { name: "phone", size: 16 }), _jsx("span", { children: toast })] }) })) : null] }));
}
