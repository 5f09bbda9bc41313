import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect, useMemo, useState } from "react";
import { environmentInfo } from "../rules/environments";
import { blockCounts, blocksSomething } from "./blockCounts";
import { dialogIsOpen } from "./Dialog";
import { FocusModePicker } from "./FocusModePicker";
import { blockListPhrase, greeting, longDate, timeOfDay } from "./format";
import { Icon } from "./icons";
import { levelInfo, LEVELS, PRESETS } from "./levels";
import { useMinute } from "./minuteClock";
import { Ring } from "./Ring";
import { LONGEST_MIN } from "./ringMath";
import { SegmentedChoice } from "./SegmentedChoice";
import { showToast } from "./toasts";
import { useHold } from "./useHold";
import { useEngine, useSnapshot } from "./useController";
export const SHIELD_TOAST_DELAY_MS = 1100;
export function shieldUpToast() {
    showToast(_jsxs(_Fragment, { children: [_jsx("strong", { children: "Shield is up" }), " on this PC"] }), "shield");
}
/** Targets where a Space press belongs to the element itself. */
function takesSpace(target) {
    if (!(target instanceof HTMLElement) || target === document.body)
        return false;
    return target.matches("input, textarea, button, [role]") || target.isContentEditable;
}
function StorageBanner({ durable, error }) {
    if (error) {
        return (_jsxs("p", { className: "banner", role: "alert", children: ["The database did not open, so nothing on this screen will be saved. Sessions still run and still score; they are gone when you close the window. The reason given was: ", error] }));
    }
    if (durable)
        return null;
    return (_jsx("p", { className: "banner", children: "Running without SQLite, so nothing on this screen will be saved. This is what a browser preview looks like; the packaged app stores sessions on disk." }));
}
export function StartScreen({ setUp, onSetUpChange, shown, onShowShield }) {
    const engine = useEngine();
    const { ready, prefs, rules, durable, storageError } = useSnapshot();
    const minute = useMinute();
    const [pickerOpen, setPickerOpen] = useState(false);
    const level = prefs.level;
    const locked = level === "locked";
    const counts = useMemo(() => blockCounts(rules), [rules]);
    const chosenCounts = counts[setUp.environment];
    const endsAt = minute + setUp.length * 60000;
    const start = () => {
        if (!engine.snapshot.get().ready)
            return;
        const intention = setUp.intention.trim();
        engine.start(setUp.length, setUp.environment, intention === "" ? null : intention);
        if (blocksSomething(chosenCounts))
            setTimeout(shieldUpToast, SHIELD_TOAST_DELAY_MS);
    };
    const hold = useHold(start);
    useEffect(() => {
        if (!shown)
            return;
        const onKeyDown = (event) => {
            if (event.key !== " " || event.repeat || dialogIsOpen() || takesSpace(event.target))
                return;
            event.preventDefault();
            if (locked)
                hold.begin();
            else
                start();
        };
        const onKeyUp = (event) => {
            if (event.key === " ")
                hold.cancel();
        };
        document.addEventListener("keydown", onKeyDown);
        document.addEventListener("keyup", onKeyUp);
        return () => {
            document.removeEventListener("keydown", onKeyDown);
            document.removeEventListener("keyup", onKeyUp);
        };
    });
    const chooseLevel = (next) => engine.updatePrefs({ level: next, dedicatedSession: true, strictMode: next === "locked" });
    const holdKeys = {
        onPointerDown: (event) => {
            if (event.button === 0)
                hold.begin();
        },
        onPointerUp: hold.cancel,
        onPointerLeave: hold.cancel,
        onPointerCancel: hold.cancel,
        onKeyDown: (event) => {
            if ((event.key === " " || event.key === "Enter") && !event.repeat) {
                event.preventDefault();
                event.stopPropagation();
                hold.begin();
            }
        },
        onKeyUp: (event) => {
            if (event.key === " " || event.key === "Enter")
                hold.cancel();
        },
        onBlur: hold.cancel,
    };
    const now = new Date(minute);
    const environment = environmentInfo(setUp.environment);
    return (_jsxs("div", { className: "start", children: [_jsxs("div", { className: "start__ring", children: [_jsxs(Ring, { fraction: setUp.length / LONGEST_MIN, editing: { minutes: setUp.length, onChange: (length) => onSetUpChange({ length }) }, children: [_jsx("span", { className: "ring__big", children: setUp.length }), _jsx("span", { className: "ring__caption", children: "minutes" }), _jsxs("span", { className: "ring__sub", children: ["Ends at ", _jsx("strong", { children: timeOfDay(endsAt) })] })] }), _jsx("div", { className: "presets", children: PRESETS.map((preset) => (_jsx("button", { type: "button", className: "chip", "aria-pressed": setUp.length === preset.minutes, onClick: () => onSetUpChange({ length: preset.minutes }), children: preset.label }, preset.minutes))) })] }), _jsxs("div", { className: "start__column", children: [_jsx("p", { className: "caption", children: longDate(minute) }), _jsx("h1", { className: "title", children: greeting(now.getHours()) }), _jsx(StorageBanner, { durable: durable, error: storageError }), _jsx("input", { className: "intention", type: "text", placeholder: "What will you focus on?", "aria-label": "Intention", maxLength: 120, autoComplete: "off", value: setUp.intention, onChange: (event) => onSetUpChange({ intention: event.target.value }), onKeyDown: (event) => {
                            if (event.key === "Enter" && !locked) {
                                event.preventDefault();
                                start();
                            }
                        } }), _jsx("p", { className: "label", id: "level-label", children: "How strict?" }), _jsx(SegmentedChoice, { label: "How strict?", value: level, onChange: chooseLevel, options: LEVELS.map((info) => ({
                            id: info.id,
                            label: (_jsxs(_Fragment, { children: [_jsx(Icon, { name: info.icon, size: 16 }), " ", info.label] })),
                        })) }), _jsx("p", { className: "level-description", children: levelInfo(level).description }), _jsx(FocusModePicker, { value: setUp.environment, counts: counts, open: pickerOpen, onOpenChange: setPickerOpen, onChange: (chosen) => onSetUpChange({ environment: chosen }) }), blocksSomething(chosenCounts) ? (_jsxs("p", { className: "preview", children: ["Quiets ", _jsx("strong", { children: blockListPhrase(chosenCounts.sites, chosenCounts.apps) }), " on this PC until", " ", _jsx("strong", { children: timeOfDay(endsAt) }), ".", locked ? _jsx("span", { className: "warning", children: " Can\u2019t be undone." }) : null] })) : (_jsxs("p", { className: "preview", children: ["Nothing is on the ", environment.label, " block list yet.", " ", _jsx("button", { type: "button", className: "quiet", onClick: onShowShield, children: "Add sites and apps in Shield" })] })), _jsxs("div", { className: "start-row", children: [locked ? (_jsxs("button", { type: "button", className: "primary hold", "data-holding": hold.holding || undefined, disabled: !ready, ...holdKeys, children: [_jsx("span", { className: "hold__fill", "aria-hidden": "true" }), _jsx("span", { className: "hold__label", children: hold.holding ? "Keep holding…" : levelInfo(level).startLabel })] })) : (_jsx("button", { type: "button", className: "primary", disabled: !ready, onClick: start, children: levelInfo(level).startLabel })), _jsx("span", { className: "hint", children: locked ? (_jsxs(_Fragment, { children: ["Hold ", _jsx("kbd", { children: "Space" }), " to lock in"] })) : (_jsxs(_Fragment, { children: [_jsx("kbd", { children: "Space" }), " to begin"] })) })] })] })] }));
}
