import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { messageFor } from "../../companion/messages";
import { checkFirewall, firewallStatusOf, runPairing } from "../../companion/pairing";
import { codeDisplay, connectionStatusLine, FIREWALL_ALLOWED_TEXT, FIREWALL_BANNER_HINT, firewallAllowFailureText, firewallBannerLead, lastSeenLabel, otherDevices, pairedMessage, platformLabel, secondsLeft, } from "../../companion/pairingLabels";
import { listDevices, unpairDevice } from "../../companion/requests";
import { isSynced, SYNC_SETTINGS_CHANGED_EVENT, writeSyncSettings } from "../../companion/syncSettings";
import { lanHttpClient } from "../../companion/lanHttpClient";
import { Dialog } from "../Dialog";
import { Icon } from "../icons";
import { DEVICES_CHANGED_EVENT } from "./devicesChangedEvent";
import { shellPhoneScreensSide } from "./pairingSide";
import { useSyncSettings } from "./useSyncSettings";
import "./phone.css";
export const CODE_TICK_MS = 1000;
export const DEVICE_POLL_MS = 2000;
export const FIREWALL_POLL_MS = 8000;
const PAIRING_STEPS = [
    "Install the Calmora app on the phone. If Google Play Protect warns about it, tap More details, then Install anyway. The app is not on the Play Store yet, so Play Protect does not know it.",
    "Put the phone on the same Wi-Fi as this computer.",
    "Press Pair a phone. If the firewall stops the phone, press Allow phone connections and enter your password.",
    "On the phone, open Settings, then Sync & privacy, and tap Find my computer.",
    "Press Allow when this computer asks. Nothing to type.",
];
const UNPAIRED_TEXT = "Unpaired. Your sessions on both devices are still there.";
async function devicesOf(client) {
    return client ? listDevices(client) : { ok: true, devices: [], serverNowUtc: "" };
}
/** The paired phones, the pairing code and the firewall, for onboarding and settings. */
export function ConnectPhoneCard({ storage, deviceId, sensing, side: givenSide, now = Date.now }) {
    const side = useRef(givenSide ?? shellPhoneScreensSide()).current;
    const settings = useSyncSettings(storage);
    const loaded = settings !== null;
    const synced = settings !== null && isSynced(settings);
    const baseUrl = settings?.baseUrl ?? "";
    const token = settings?.deviceToken ?? null;
    const client = useMemo(() => (synced ? lanHttpClient(baseUrl, token) : null), [synced, baseUrl, token]);
    const [devices, setDevices] = useState([]);
    const [shown, setShown] = useState(null);
    const [nowMs, setNowMs] = useState(now);
    const [firewall, setFirewall] = useState(null);
    const [firewallNote, setFirewallNote] = useState(null);
    const [allowing, setAllowing] = useState(false);
    const [busy, setBusy] = useState(false);
    const [message, setMessage] = useState(null);
    const [confirming, setConfirming] = useState(null);
    const [graceText, setGraceText] = useState(null);
    const clock = useRef(now);
    clock.current = now;
    const refreshDevices = useCallback(async () => {
        if (!loaded)
            return;
        const read = await devicesOf(client);
        setNowMs(clock.current());
        if (read.ok)
            setDevices(read.devices);
        // This computer's server runs only while phones are paired, so not reaching it just means none are.
        else if (read.error === "offline")
            setDevices([]);
        else
            setMessage(messageFor(read.error, read.detail));
    }, [loaded, client]);
    useEffect(() => {
        void refreshDevices();
    }, [refreshDevices]);
    useEffect(() => {
        const onDevicesChanged = () => {
            setShown(null);
            void refreshDevices();
        };
        window.addEventListener(DEVICES_CHANGED_EVENT, onDevicesChanged);
        return () => window.removeEventListener(DEVICES_CHANGED_EVENT, onDevicesChanged);
    }, [refreshDevices]);
    useEffect(() => {
        if (!shown)
            return;
        const timer = setInterval(() => setNowMs(clock.current()), CODE_TICK_MS);
        return () => clearInterval(timer);
    }, [shown]);
    useEffect(() => {
        if (!shown)
            return;
        let stopped = false;
        let reading = false;
        const poll = async () => {
            if (reading)
                return;
            reading = true;
            const read = await devicesOf(client);
            reading = false;
            if (stopped || !read.ok)
                return;
            setDevices(read.devices);
            const joined = otherDevices(read.devices).find((device) => !shown.knownDeviceIds.includes(device.id));
            if (joined) {
                setShown(null);
                setMessage(pairedMessage(joined.name || "your phone"));
            }
        };
        const timer = setInterval(() => void poll(), DEVICE_POLL_MS);
        return () => {
            stopped = true;
            clearInterval(timer);
        };
    }, [shown, client]);
    const watchFirewall = shown !== null && firewall !== null && firewall !== "allowed";
    useEffect(() => {
        if (!watchFirewall)
            return;
        let stopped = false;
        let checking = false;
        const check = async () => {
            if (checking)
                return;
            checking = true;
            const status = await checkFirewall(side.firewallStatus);
            checking = false;
            if (!stopped)
                setFirewall(status);
        };
        const timer = setInterval(() => void check(), FIREWALL_POLL_MS);
        return () => {
            stopped = true;
            clearInterval(timer);
        };
    }, [watchFirewall, side]);
    useEffect(() => {
        if (settings)
            setGraceText(String(settings.graceLifts));
    }, [settings]);
    const pair = async () => {
        setBusy(true);
        setMessage(null);
        const outcome = await runPairing(storage, deviceId, side);
        setBusy(false);
        if (!outcome.ok) {
            setMessage(outcome.message);
            return;
        }
        setNowMs(clock.current());
        setFirewallNote(null);
        setFirewall(outcome.firewall);
        setShown(outcome.shown);
    };
    const allowPhoneConnections = async () => {
        setAllowing(true);
        try {
            const status = firewallStatusOf(await side.firewallAllow());
            setFirewall(status);
            setFirewallNote(status === "allowed" ? FIREWALL_ALLOWED_TEXT : null);
        }
        catch (error) {
            setFirewallNote(firewallAllowFailureText(error instanceof Error ? error.message : String(error)));
        }
        finally {
            setAllowing(false);
        }
    };
    const unpair = async (device) => {
        if (!client)
            return;
        setBusy(true);
        const result = await unpairDevice(client, device.id);
        setBusy(false);
        if (!result.ok) {
            setMessage(messageFor(result.error, result.detail));
            return;
        }
        await refreshDevices();
        setMessage(UNPAIRED_TEXT);
    };
    const changeGrace = (text) => {
        setGraceText(text);
        const value = Number(text);
        if (text.trim() === "" || !Number.isFinite(value))
            return;
        void writeSyncSettings(storage, { graceLifts: value }).then((written) => {
            setGraceText(String(written.graceLifts));
            // The running link and the session settings read the forgiven count from the settings.
            window.dispatchEvent(new Event(SYNC_SETTINGS_CHANGED_EVENT));
        });
    };
    const others = otherDevices(devices);
    const left = shown ? secondsLeft(shown.expiresAtUtc, nowMs) : 0;
    const codeLive = shown !== null && left > 0;
    return (_jsxs("section", { className: "phone-card", "aria-labelledby": "phone-card-title", children: [_jsxs("header", { className: "phone-card__header", children: [_jsx(Icon, { name: "phone", size: 20 }), _jsxs("div", { children: [_jsx("h3", { id: "phone-card-title", children: "Connect your phone" }), _jsx("p", { className: "phone-card__status", children: connectionStatusLine(others) })] })] }), others.length > 0 ? (_jsx("ul", { className: "phone-card__devices", "aria-label": "Paired devices", children: others.map((device) => {
                    const seen = lastSeenLabel(device.lastSeenAtUtc, nowMs);
                    return (_jsxs("li", { className: "phone-card__device", children: [_jsxs("div", { children: [_jsx("div", { className: "phone-card__device-name", children: device.name }), _jsxs("div", { className: "phone-card__device-meta", children: [platformLabel(device.platform), seen ? ` · ${seen}` : ""] })] }), _jsx("button", { type: "button", className: "secondary", disabled: busy, onClick: () => setConfirming(device), children: "Unpair" })] }, device.id));
                }) })) : null, _jsxs("div", { className: "phone-card__group", children: [_jsx("h4", { children: others.length > 0 ? "Connect another phone" : "Pair a phone" }), _jsx("p", { children: "Connecting the Calmora phone app lets a session here count each time you pick up your phone. No account and no internet are needed." }), _jsx("ol", { className: "phone-card__steps", children: PAIRING_STEPS.map((step) => (_jsx("li", { children: step }, step))) }), _jsx("button", { type: "button", className: "primary", disabled: busy, onClick: () => void pair(), children: codeLive ? "New code" : "Pair a phone" })] }), shown ? (_jsxs("div", { className: "phone-card__pairing", children: [codeLive ? (_jsx("p", { children: "Ready. Tap Find my computer on the phone. If it cannot find this computer, type the address and code below instead." })) : null, _jsxs("dl", { className: "phone-card__code-box", children: [_jsxs("div", { children: [_jsx("dt", { children: "Computer address" }), _jsx("dd", { className: "phone-card__address", children: shown.address ?? "No network" })] }), _jsxs("div", { children: [_jsx("dt", { children: "Pairing code" }), _jsx("dd", { className: "phone-card__code", "data-testid": "pairing-code", children: codeDisplay(shown.code) }), _jsx("dd", { className: "phone-card__expiry", children: codeLive ? `Works for ${left}s more` : "Expired. Press New code." })] })] }), _jsx("p", { className: "phone-card__waiting", children: shown.address
                            ? "Waiting for the phone…"
                            : "This computer is not on a network. Connect it to the same Wi-Fi as your phone, then press New code." }), firewall !== null && firewall !== "allowed" ? (_jsxs("div", { className: "phone-card__firewall", role: "alert", children: [_jsx(Icon, { name: "alert", size: 18 }), _jsxs("div", { children: [_jsxs("p", { children: [firewallBannerLead(firewall), " ", FIREWALL_BANNER_HINT] }), _jsx("button", { type: "button", className: "secondary", disabled: busy || allowing, onClick: () => void allowPhoneConnections(), children: "Allow phone connections" })] })] })) : null, firewallNote ? _jsx("p", { className: "phone-card__note", children: firewallNote }) : null] })) : null, others.length > 0 ? (_jsxs("div", { className: "phone-card__group", children: [_jsx("h4", { children: "This machine as a sensor" }), _jsxs("label", { className: "phone-card__switch", children: [_jsx("input", { type: "checkbox", role: "switch", checked: sensing?.enabled ?? settings?.senseForPairedDevices ?? false, disabled: !sensing, onChange: (event) => sensing?.setEnabled(event.target.checked) }), _jsxs("span", { children: [_jsx("span", { className: "phone-card__switch-label", children: "Watch for me sitting down here during a session on another device" }), _jsx("span", { className: "phone-card__hint", children: "Off by default. With it on, coming back to this machine during a session your phone is running is recorded as an interruption of that session. Only the times are sent; never what was on screen." })] })] }), _jsxs("label", { className: "phone-card__grace", children: [_jsx("span", { className: "phone-card__switch-label", children: "Interruptions forgiven per session" }), _jsx("input", { type: "number", min: 0, max: 5, step: 1, value: graceText ?? "", onChange: (event) => changeGrace(event.target.value) }), _jsx("span", { className: "phone-card__hint", children: "Zero by default. A forgiven interruption is still recorded and still shown \u2014 it just does not cost the score." })] })] })) : null, message ? (_jsx("p", { className: "phone-card__message", role: "status", children: message })) : null, confirming ? (_jsx(Dialog, { role: "alertdialog", labelledBy: "unpair-title", describedBy: "unpair-text", onDismiss: () => setConfirming(null), children: (close) => (_jsxs(_Fragment, { children: [_jsxs("h2", { id: "unpair-title", children: ["Unpair ", confirming.name, "?"] }), _jsx("p", { id: "unpair-text", children: "This device will stop sharing sessions immediately. Sessions already recorded stay where they are \u2014 on this device and in your history." }), _jsxs("div", { className: "dialog__actions", children: [_jsx("button", { type: "button", className: "secondary", "data-autofocus": true, onClick: close, children: "Cancel" }), _jsx("button", { type: "button", className: "primary", onClick: () => {
                                        const device = confirming;
                                        close();
                                        void unpair(device);
                                    }, children: "Unpair" })] })] })) })) : null] }));
}
