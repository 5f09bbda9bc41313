import { textWidth, type FontStyle } from "./fontWidths";
import { winAnsiLiteral } from "./winAnsi";

/** Red, green and blue from 0 to 1. */
export type Colour = readonly [number, number, number];

export type Alignment = "left" | "centre" | "right";

/**
 * One page being drawn, in points with the origin at the top left and y growing downwards.
 * `operations` holds the content stream's lines, one char per byte.
 */
export interface PdfPage {
  width: number;
  height: number;
  operations: string[];
}

export interface TextStyle {
  size?: number;
  font?: FontStyle;
  colour?: Colour;
  align?: Alignment;
}

export const BLACK: Colour = [0, 0, 0];

export const A4 = { width: 595.28, height: 841.89 } as const;

export function createPage(width: number, height: number): PdfPage {
  return { width, height, operations: [] };
}

/** A colour from "#RRGGBB". */
export function hexColour(hex: string): Colour {
  const channel = (offset: number) => parseInt(hex.slice(offset, offset + 2), 16) / 255;
  return [channel(1), channel(3), channel(5)];
}

function number(value: number): string {
  return value.toFixed(2);
}

function colourText(colour: Colour): string {
  return colour.map((channel) => channel.toFixed(3)).join(" ");
}

function pdfY(page: PdfPage, y: number): string {
  return number(page.height - y);
}

/** Text whose top is at y; x is its left edge, centre or right edge by `align`. */
export function drawText(page: PdfPage, x: number, y: number, text: string, style: TextStyle = {}): void {
  const size = style.size ?? 10;
  const font = style.font ?? "regular";
  const align = style.align ?? "left";
  const width = align === "left" ? 0 : textWidth(text, size, font);
  const left = align === "right" ? x - width : align === "centre" ? x - width / 2 : x;
  page.operations.push(
    `BT /${font === "bold" ? "F2" : "F1"} ${number(size)} Tf ${colourText(style.colour ?? BLACK)} rg ` +
      `${number(left)} ${pdfY(page, y + 0.8 * size)} Td (${winAnsiLiteral(text)}) Tj ET`,
  );
}

/** A filled rectangle whose top-left corner is (x, y). */
export function drawRect(page: PdfPage, x: number, y: number, width: number, height: number, colour: Colour): void {
  page.operations.push(`${colourText(colour)} rg ${number(x)} ${pdfY(page, y + height)} ${number(width)} ${number(height)} re f`);
}

export function drawLine(page: PdfPage, x1: number, y1: number, x2: number, y2: number, colour: Colour, lineWidth = 0.5): void {
  page.operations.push(
    `${colourText(colour)} RG ${number(lineWidth)} w ${number(x1)} ${pdfY(page, y1)} m ${number(x2)} ${pdfY(page, y2)} l S`,
  );
}
