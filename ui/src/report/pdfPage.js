import { textWidth } from "./fontWidths";
import { winAnsiLiteral } from "./winAnsi";
export const BLACK = [0, 0, 0];
export const A4 = { width: 595.28, height: 841.89 };
export function createPage(width, height) {
    return { width, height, operations: [] };
}
/** A colour from "#RRGGBB". */
export function hexColour(hex) {
    const channel = (offset) => parseInt(hex.slice(offset, offset + 2), 16) / 255;
    return [channel(1), channel(3), channel(5)];
}
function number(value) {
    return value.toFixed(2);
}
function colourText(colour) {
    return colour.map((channel) => channel.toFixed(3)).join(" ");
}
function pdfY(page, y) {
    return number(page.height - y);
}
/** Text whose top is at y; x is its left edge, centre or right edge by `align`. */
export function drawText(page, x, y, text, style = {}) {
    const size = style.size ?? 10;
    const font = style.font ?? "regular";
    const align = style.align ?? "left";
    const width = align === "left" ? 0 : textWidth(text, size, font);
    const left = align === "right" ? x - width : align === "centre" ? x - width / 2 : x;
    page.operations.push(`BT /${font === "bold" ? "F2" : "F1"} ${number(size)} Tf ${colourText(style.colour ?? BLACK)} rg ` +
        `${number(left)} ${pdfY(page, y + 0.8 * size)} Td (${winAnsiLiteral(text)}) Tj ET`);
}
/** A filled rectangle whose top-left corner is (x, y). */
export function drawRect(page, x, y, width, height, colour) {
    page.operations.push(`${colourText(colour)} rg ${number(x)} ${pdfY(page, y + height)} ${number(width)} ${number(height)} re f`);
}
export function drawLine(page, x1, y1, x2, y2, colour, lineWidth = 0.5) {
    page.operations.push(`${colourText(colour)} RG ${number(lineWidth)} w ${number(x1)} ${pdfY(page, y1)} m ${number(x2)} ${pdfY(page, y2)} l S`);
}
