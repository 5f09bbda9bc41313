import { jsx as _jsx } from "react/jsx-runtime";
import { render, screen } from "@testing-library/react";
import { DayBarsChart } from "./DayBarsChart";
import { MosaicTiles } from "./MosaicTiles";
const LABELS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"];
function week(seconds) {
    return seconds.map((deepWorkSec, index) => ({
        date: `2025-03-0${3 + index}`,
        label: LABELS[index],
        sessions: deepWorkSec > 0 ? 1 : 0,
        deepWorkSec,
        ffi: null,
    }));
}
describe("the mosaic's tiles", () => {
    it.each([0, 1, 35])("fills %s of 35 tiles", (filled) => {
        const { container } = render(_jsx(MosaicTiles, { filled: filled }));
        expect(screen.getByRole("img", { name: `${filled} of 35 tiles placed` })).toBeInTheDocument();
        expect(container.querySelectorAll('[data-tile="filled"]')).toHaveLength(filled);
        expect(container.querySelectorAll('[data-tile="empty"]')).toHaveLength(35 - filled);
    });
    it("colours filled tiles with their own gradients", () => {
        const { container } = render(_jsx(MosaicTiles, { filled: 8 }));
        const fills = [...container.querySelectorAll('[data-tile="filled"] > polygon:first-child')].map((tile) => tile.getAttribute("fill")?.replace(/^url\(#.*-tile-(\d)\)$/, "$1"));
        expect(fills).toEqual(["0", "1", "2", "3", "4", "5", "0", "2"]);
        expect(container.querySelectorAll("linearGradient")).toHaveLength(6);
    });
});
describe("the week's day bars", () => {
    it("reads each day's deep work and marks today", () => {
        const { container } = render(_jsx(DayBarsChart, { days: week([3900, 0, 1500, 0, 0, 0, 0]), todayIndex: 2 }));
        expect(screen.getByRole("img", { name: "Mon 1h 5m, Tue 0m, Wed 25m, Thu 0m, Fri 0m, Sat 0m, Sun 0m" })).toBeInTheDocument();
        expect(container.querySelectorAll("[data-today]")).toHaveLength(1);
        expect(container.querySelector("[data-today] text")).toHaveTextContent("Wed");
        expect(container.querySelectorAll("path.day-bars__bar")).toHaveLength(2);
        expect(container.querySelectorAll("rect.day-bars__flat")).toHaveLength(5);
        expect(container.querySelectorAll(".day-bars__guide")).toHaveLength(3);
    });
    it("lets the bars rise one after another", () => {
        const { container } = render(_jsx(DayBarsChart, { days: week([60, 600, 0, 0, 0, 0, 1200]), todayIndex: null }));
        const delays = [...container.querySelectorAll("path.day-bars__bar")].map((bar) => bar.style.animationDelay);
        expect(delays).toEqual(["0ms", "60ms", "360ms"]);
        expect(container.querySelectorAll("[data-today]")).toHaveLength(0);
    });
});
