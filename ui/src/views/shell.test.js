import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { Dialog, DIALOG_CLOSE_MS } from "./Dialog";
import { MainShell } from "./MainShell";
import { fakeNativeSide } from "../controller/fakeNativeSide";
import { createSessionController } from "../controller/sessionController";
import { bootedEngine, testPage } from "./testHarness";
import { showToast, ToastHost, TOAST_LEAVING_MS, TOAST_SHOWN_MS } from "./toasts";
function DialogOpener({ dismissable = true }) {
    const [open, setOpen] = useState(false);
    return (_jsxs(_Fragment, { children: [_jsx("button", { type: "button", onClick: () => setOpen(true), children: "Open" }), open ? (_jsxs(Dialog, { labelledBy: "t", dismissable: dismissable, onDismiss: () => setOpen(false), children: [_jsx("h2", { id: "t", children: "Title" }), _jsx("button", { type: "button", children: "First" }), _jsx("button", { type: "button", disabled: true, children: "Off" }), _jsx("button", { type: "button", children: "Last" })] })) : null] }));
}
describe("Dialog", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());
    it("keeps the focus inside, closes on Escape after 180 ms and gives the focus back", () => {
        render(_jsx(DialogOpener, {}));
        const opener = screen.getByRole("button", { name: "Open" });
        opener.focus();
        fireEvent.click(opener);
        const first = screen.getByRole("button", { name: "First" });
        const last = screen.getByRole("button", { name: "Last" });
        expect(first).toHaveFocus();
        fireEvent.keyDown(first, { key: "Tab" });
        expect(last).toHaveFocus();
        fireEvent.keyDown(last, { key: "Tab" });
        expect(first).toHaveFocus();
        fireEvent.keyDown(first, { key: "Tab", shiftKey: true });
        expect(last).toHaveFocus();
        fireEvent.keyDown(last, { key: "Escape" });
        fireEvent.keyDown(last, { key: "Escape" });
        act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS - 1));
        expect(screen.getByRole("dialog")).toBeInTheDocument();
        act(() => vi.advanceTimersByTime(1));
        expect(screen.queryByRole("dialog")).toBeNull();
        expect(opener).toHaveFocus();
    });
    it("stays open on Escape and a scrim press when not dismissable", () => {
        render(_jsx(DialogOpener, { dismissable: false }));
        fireEvent.click(screen.getByRole("button", { name: "Open" }));
        fireEvent.keyDown(document.activeElement, { key: "Escape" });
        fireEvent.mouseDown(document.querySelector(".scrim"));
        act(() => vi.advanceTimersByTime(DIALOG_CLOSE_MS));
        expect(screen.getByRole("dialog")).toBeInTheDocument();
    });
});
describe("toasts", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());
    it("keeps three at most and removes each after it has been shown and has left", () => {
        render(_jsx(ToastHost, {}));
        act(() => ["one", "two", "three", "four"].forEach((body) => showToast(body)));
        expect(screen.getByRole("status").textContent).toBe("twothreefour");
        act(() => vi.advanceTimersByTime(TOAST_SHOWN_MS));
        expect(document.querySelectorAll(".toast[data-out]")).toHaveLength(3);
        act(() => vi.advanceTimersByTime(TOAST_LEAVING_MS));
        expect(screen.getByRole("status").textContent).toBe("");
    });
});
describe("the main shell", () => {
    let harness;
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => {
        harness?.engine.dispose();
        vi.useRealTimers();
    });
    it("shows the introduction first, and the layout once it has been seen", async () => {
        harness = await bootedEngine();
        render(_jsx(MainShell, { engine: harness.engine }));
        expect(screen.queryByRole("navigation", { name: "Pages" })).toBeNull();
        await act(() => harness.engine.updatePrefs({ introSeen: true }));
        expect(screen.getByRole("navigation", { name: "Pages" })).toBeInTheDocument();
    });
    it("switches pages from the rail and the keyboard, and opens settings with Ctrl+,", async () => {
        harness = await bootedEngine({ introSeen: true });
        render(_jsx(MainShell, { engine: harness.engine }));
        expect(screen.getByRole("button", { name: "Focus" })).toHaveAttribute("aria-current", "page");
        fireEvent.keyDown(document.body, { key: "2", ctrlKey: true });
        expect(screen.getByRole("button", { name: "Shield" })).toHaveAttribute("aria-current", "page");
        fireEvent.click(screen.getByRole("button", { name: "Journey" }));
        expect(screen.getByRole("button", { name: "Journey" })).toHaveAttribute("aria-current", "page");
        fireEvent.keyDown(document.body, { key: ",", ctrlKey: true });
        expect(screen.getByRole("dialog", { name: "Settings" })).toBeInTheDocument();
        fireEvent.keyDown(document.body, { key: "1", ctrlKey: true });
        expect(screen.getByRole("button", { name: "Journey" })).toHaveAttribute("aria-current", "page");
    });
});
describe("the layout's keyboard", () => {
    let harness;
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => {
        harness?.engine.dispose();
        vi.useRealTimers();
    });
    it.each([
        ["Ctrl+Alt+1", { key: "1", ctrlKey: true, altKey: true }, false],
        ["Ctrl+Super+1", { key: "1", ctrlKey: true, metaKey: true }, false],
        ["Ctrl+1", { key: "1", ctrlKey: true }, true],
    ])("%s is taken by the layout: %s", async (_name, keys, taken) => {
        harness = await bootedEngine({ introSeen: true });
        render(_jsx(MainShell, { engine: harness.engine }));
        const event = new KeyboardEvent("keydown", { ...keys, bubbles: true, cancelable: true });
        document.body.dispatchEvent(event);
        expect(event.defaultPrevented).toBe(taken);
    });
    it("shows the boot screen until the controller is ready", async () => {
        const engine = createSessionController(fakeNativeSide(), () => new Promise(() => { }), testPage);
        render(_jsx(MainShell, { engine: engine }));
        expect(screen.getByRole("status")).toHaveTextContent("Opening your vault…");
        await act(() => vi.advanceTimersByTimeAsync(8000));
        expect(screen.queryByText("Opening your vault…")).toBeNull();
        engine.dispose();
    });
});
