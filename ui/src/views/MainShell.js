import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useEffect, useState } from "react";
import { hideCurrentWindow, onCloseRequested, quitApp } from "../bridge";
import { remainingSeconds } from "../session/sessionClock";
import { isActive } from "../session/sessionState";
import { BootScreen } from "./BootScreen";
import { Dialog, dialogIsOpen } from "./Dialog";
import { FocusPage } from "./FocusPage";
import { clockDuration } from "./format";
import { Icon } from "./icons";
import { IntroductionGate } from "./intro/IntroductionGate";
import { JourneyPage } from "./journey/JourneyPage";
import { Mark } from "./Mark";
import { ShellJoinRequestPrompt, ShellPhoneCard } from "./phone/PhoneScreensForShell";
import { SettingsDialog } from "./settings/SettingsDialog";
import { ShieldPage } from "./shield/ShieldPage";
import { useSiteBlocking } from "./shield/SiteBlockingSetup";
import { EngineContext, useClockState, useSnapshot } from "./useController";
import { ToastHost } from "./toasts";
export const PAGES = [
    { id: "focus", label: "Focus", icon: "focus", key: "1" },
    { id: "shield", label: "Shield", icon: "shield", key: "2" },
    { id: "journey", label: "Journey", icon: "journey", key: "3" },
];
const RAIL_STEP_PX = 64;
function LiveChip({ onShow }) {
    const state = useClockState();
    const running = state.lifecycle === "running";
    const remaining = clockDuration(remainingSeconds(state) ?? 0);
    return (_jsxs("button", { type: "button", className: "live-chip", "data-running": running || undefined, "aria-label": `Session ${running ? "running" : "paused"}. Show it.`, onClick: onShow, children: [_jsx("span", { className: "live-chip__dot", "aria-hidden": "true" }), _jsx("span", { className: "tabular", children: remaining })] }));
}
function ClosePrompt({ locked, onEndAndQuit, onDismiss }) {
    return (_jsx(Dialog, { labelledBy: "close-title", describedBy: "close-text", onDismiss: onDismiss, children: (close) => (_jsxs(_Fragment, { children: [_jsx("h2", { id: "close-title", children: "A session is still running" }), _jsx("p", { id: "close-text", children: "Keep it running in the background? You can reopen Calmora from its icon in the system tray, next to the clock." }), _jsxs("div", { className: "dialog__actions", children: [_jsx("button", { type: "button", className: "quiet", onClick: close, children: "Cancel" }), locked ? null : (_jsx("button", { type: "button", className: "secondary", onClick: () => {
                                close();
                                onEndAndQuit();
                            }, children: "End session and quit" })), _jsx("button", { type: "button", className: "primary", "data-autofocus": true, onClick: () => {
                                close();
                                hideCurrentWindow().catch(() => { });
                            }, children: "Keep running" })] })] })) }));
}
async function quitAfterSaves(engine) {
    await engine.flushSaves().catch(() => { });
    await quitApp();
}
/** Quits on the window's close request, or asks first while a session is active. */
function CloseRequestHandler({ engine }) {
    const { state, locked } = useSnapshot();
    const [closePrompt, setClosePrompt] = useState(false);
    const [quitting, setQuitting] = useState(false);
    const active = isActive(state);
    useEffect(() => {
        let unlisten = null;
        let alive = true;
        onCloseRequested(() => {
            if (isActive(engine.snapshot.get().state))
                setClosePrompt(true);
            else
                void quitAfterSaves(engine);
        }).then((stop) => (alive ? (unlisten = stop) : stop()));
        return () => {
            alive = false;
            unlisten?.();
        };
    }, [engine]);
    useEffect(() => {
        if (quitting && !active)
            void quitAfterSaves(engine);
    }, [quitting, active, engine]);
    if (!closePrompt)
        return null;
    return (_jsx(ClosePrompt, { locked: locked, onDismiss: () => setClosePrompt(false), onEndAndQuit: () => {
            engine.end();
            setQuitting(true);
        } }));
}
function Layout({ engine }) {
    const { state, sentinel } = useSnapshot();
    const [page, setPage] = useState("focus");
    const [settingsOpen, setSettingsOpen] = useState(false);
    const active = isActive(state);
    useEffect(() => {
        const onKeyDown = (event) => {
            if (!event.ctrlKey || event.altKey || event.metaKey || dialogIsOpen())
                return;
            if (event.key === ",") {
                event.preventDefault();
                setSettingsOpen(true);
                return;
            }
            const chosen = PAGES.find((info) => info.key === event.key);
            if (!chosen)
                return;
            event.preventDefault();
            setPage(chosen.id);
        };
        document.addEventListener("keydown", onKeyDown);
        return () => document.removeEventListener("keydown", onKeyDown);
    }, []);
    const selected = PAGES.findIndex((info) => info.id === page);
    return (_jsxs("div", { className: "shell", children: [_jsxs("nav", { className: "rail", "aria-label": "Pages", children: [_jsx(Mark, { size: 30, title: "Calmora" }), _jsxs("div", { className: "rail__pages", style: { "--rail-offset": `${selected * RAIL_STEP_PX}px` }, children: [_jsx("span", { className: "rail__highlight", "aria-hidden": "true" }), PAGES.map((info) => (_jsxs("button", { type: "button", className: "rail__page", "aria-current": page === info.id ? "page" : undefined, onClick: () => setPage(info.id), children: [_jsx(Icon, { name: info.icon, size: 20 }), _jsx("span", { children: info.label })] }, info.id)))] }), _jsx("span", { className: "rail__space" }), active && page !== "focus" ? _jsx(LiveChip, { onShow: () => setPage("focus") }) : null, _jsx("button", { type: "button", className: "rail__settings", "aria-label": "Settings", title: "Settings", onClick: () => setSettingsOpen(true), children: _jsx(Icon, { name: "gear", size: 20 }) })] }), _jsxs("main", { className: "content", children: [_jsx(FocusPage, { shown: page === "focus", onShowShield: () => setPage("shield") }), _jsx(ShieldPage, { shown: page === "shield", paired: sentinel.connected, onOpenSettings: () => setSettingsOpen(true) }), page === "journey" ? _jsx(JourneyPage, {}) : null] }), settingsOpen ? (_jsx(SettingsDialog, { onClose: () => setSettingsOpen(false), phoneCard: _jsx(ShellPhoneCard, {}), useSiteBlocking: useSiteBlocking })) : null, _jsx(CloseRequestHandler, { engine: engine }), _jsx(ShellJoinRequestPrompt, {}), _jsx(ToastHost, {})] }));
}
/** The main window: the boot screen until the controller is ready, then the layout. */
export function MainShell({ engine }) {
    return (_jsx(EngineContext.Provider, { value: engine, children: _jsx(ReadyGate, { engine: engine }) }));
}
function ReadyGate({ engine }) {
    const { ready } = useSnapshot();
    if (!ready)
        return _jsx(BootScreen, {});
    return (_jsx(IntroductionGate, { phoneCard: _jsx(ShellPhoneCard, {}), prompts: _jsxs(_Fragment, { children: [_jsx(CloseRequestHandler, { engine: engine }), _jsx(ShellJoinRequestPrompt, {})] }), children: _jsx(Layout, { engine: engine }) }));
}
