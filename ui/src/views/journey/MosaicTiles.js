import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useId } from "react";
import { MOSAIC_COLUMNS, MOSAIC_ROWS, MOSAIC_TILES, TILE_GRID_STEP, TILE_RADIUS, starCorners, tileCentre, tileGradient, } from "../../history/mosaic";
import "./journey.css";
const GRADIENTS = [
    ["#7FD1C7", "#4FA79C"],
    ["#9BD8A4", "#5FAE73"],
    ["#E8B86A", "#C98E3A"],
    ["#B9A7F5", "#8B78D6"],
    ["#A9CBFF", "#6E9BE0"],
    ["#F2B8A0", "#D98B6E"],
];
const HIGHLIGHT_SCALE = 0.52;
function points(corners) {
    return corners.map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`).join(" ");
}
/** The mosaic's 35 star tiles, the first `filled` of them in colour. */
export function MosaicTiles({ filled }) {
    const prefix = useId();
    return (_jsxs("svg", { className: "mosaic-tiles", viewBox: `0 0 ${TILE_GRID_STEP * MOSAIC_COLUMNS} ${TILE_GRID_STEP * MOSAIC_ROWS}`, role: "img", "aria-label": `${filled} of ${MOSAIC_TILES} tiles placed`, children: [_jsx("defs", { children: GRADIENTS.map(([from, to], index) => (_jsxs("linearGradient", { id: `${prefix}-tile-${index}`, x1: "0", y1: "0", x2: "1", y2: "1", children: [_jsx("stop", { offset: "0", stopColor: from }), _jsx("stop", { offset: "1", stopColor: to })] }, index))) }), Array.from({ length: MOSAIC_TILES }, (_, index) => {
                const { x, y } = tileCentre(index);
                const star = points(starCorners(x, y, TILE_RADIUS));
                if (index >= filled) {
                    return _jsx("polygon", { className: "mosaic-tiles__empty", "data-tile": "empty", points: star }, index);
                }
                return (_jsxs("g", { "data-tile": "filled", children: [_jsx("polygon", { points: star, fill: `url(#${prefix}-tile-${tileGradient(index)})` }), _jsx("polygon", { points: points(starCorners(x, y, TILE_RADIUS * HIGHLIGHT_SCALE)), fill: "#ffffff", fillOpacity: 0.16 })] }, index));
            })] }));
}
