// @vitest-environment node
import { characterWidth, textWidth } from "./fontWidths";
import { writeDocument } from "./pdfDocument";
import { createPage, drawLine, drawRect, drawText, hexColour, type PdfPage } from "./pdfPage";

const latin1 = (bytes: Uint8Array) => Buffer.from(bytes).toString("latin1");

function pageWith(draw: (page: PdfPage) => void): PdfPage {
  const page = createPage(595.28, 841.89);
  draw(page);
  return page;
}

/** The bytes of the string literal in the content of a one-text document. */
function literalBytes(text: string): number[] {
  const pdf = latin1(writeDocument([pageWith((page) => drawText(page, 0, 0, text))]));
  const literal = /Td \((.*)\) Tj ET/s.exec(pdf)?.[1] ?? "";
  return [...Buffer.from(literal, "latin1")];
}

describe("drawing operations", () => {
  it.each<[string, (page: PdfPage) => void, string]>([
    [
      "bold text at its top",
      (page) => drawText(page, 48, 72, "Weekly review", { size: 28, font: "bold", colour: hexColour("#0B0E13") }),
      "BT /F2 28.00 Tf 0.043 0.055 0.075 rg 48.00 747.49 Td (Weekly review) Tj ET",
    ],
    [
      "regular black text of size 10",
      (page) => drawText(page, 10, 0, "x"),
      "BT /F1 10.00 Tf 0.000 0.000 0.000 rg 10.00 833.89 Td (x) Tj ET",
    ],
    [
      "right-aligned text",
      (page) => drawText(page, 100, 0, "AW", { align: "right" }),
      "BT /F1 10.00 Tf 0.000 0.000 0.000 rg 83.89 833.89 Td (AW) Tj ET",
    ],
    [
      "centred text",
      (page) => drawText(page, 100, 0, "AA", { align: "centre" }),
      "BT /F1 10.00 Tf 0.000 0.000 0.000 rg 93.33 833.89 Td (AA) Tj ET",
    ],
    [
      "a filled rectangle",
      (page) => drawRect(page, 0, 0, 595.28, 4, hexColour("#0E1116")),
      "0.055 0.067 0.086 rg 0.00 837.89 595.28 4.00 re f",
    ],
    [
      "a line of the default width",
      (page) => drawLine(page, 48, 132, 547.28, 132, [0.933, 0.934, 0.935]),
      "0.933 0.934 0.935 RG 0.50 w 48.00 709.89 m 547.28 709.89 l S",
    ],
    [
      "a wider line",
      (page) => drawLine(page, 0, 0, 10, 20, [1, 0, 0], 2),
      "1.000 0.000 0.000 RG 2.00 w 0.00 841.89 m 10.00 821.89 l S",
    ],
  ])("%s", (_, draw, line) => {
    expect(pageWith(draw).operations).toEqual([line]);
  });
});

describe("text measuring", () => {
  it.each([
    ["A", "regular", 667],
    ["'", "regular", 191],
    ["'", "bold", 238],
    ["`", "regular", 333],
    ["@", "bold", 975],
    ["~", "regular", 584],
    ["\u2013", "regular", 556],
    ["\u201C", "bold", 500],
    ["\u2026", "regular", 1000],
    ["\u00B7", "bold", 278],
    ["é", "regular", 556],
    ["日", "bold", 611],
    ["\t", "regular", 556],
  ] as const)("%s in %s is %s units wide", (character, style, width) => {
    expect(characterWidth(character, style)).toBe(width);
  });

  it("scales the sum of the widths by the size", () => {
    expect(textWidth("Calmora", 10, "bold")).toBeCloseTo((722 + 556 + 278 + 889 + 611 + 389 + 556) / 100, 10);
    expect(textWidth("", 12, "regular")).toBe(0);
  });
});

describe("text encoding", () => {
  it("writes dashes, curly quotes and the ellipsis as their WinAnsi bytes", () => {
    expect(literalBytes("\u2013\u2018\u2019\u201C\u201D\u2026\u2014\u2022\u00B7")).toEqual([
      150, 145, 146, 147, 148, 133, 151, 149, 183,
    ]);
  });

  it("keeps Latin-1 letters and writes anything else as one question mark", () => {
    expect(literalBytes("é日😀\tÿ")).toEqual([233, 63, 63, 63, 255]);
  });

  it("escapes backslashes and parentheses", () => {
    const pdf = latin1(writeDocument([pageWith((page) => drawText(page, 0, 0, "a (b) \\c"))]));
    expect(pdf).toContain("Td (a \\(b\\) \\\\c) Tj ET");
  });
});

describe("the document", () => {
  const page = pageWith((p) => {
    drawText(p, 48, 72, "Weekly review – “quoted”", { size: 28, font: "bold" });
    drawRect(p, 0, 0, 595.28, 4, [0, 0, 0]);
  });
  const bytes = writeDocument([page]);
  const pdf = latin1(bytes);

  it("starts with the version and a binary comment", () => {
    expect([...bytes.subarray(0, 15)]).toEqual([...Buffer.from("%PDF-1.4\n%"), 0xe2, 0xe3, 0xcf, 0xd3, 0x0a]);
  });

  it("ends with a trailer pointing at the cross-reference table", () => {
    const trailer = /trailer\n<< \/Size (\d+) \/Root 1 0 R >>\nstartxref\n(\d+)\n%%EOF\n$/.exec(pdf);
    expect(trailer?.[1]).toBe("7");
    const xrefOffset = Number(trailer?.[2]);
    expect(pdf.slice(xrefOffset, xrefOffset + 12)).toBe("xref\n0 7\n000");
  });

  it("has a 20-byte cross-reference entry per object whose offset is the object's first byte", () => {
    const xrefOffset = Number(/startxref\n(\d+)\n/.exec(pdf)?.[1]);
    const table = pdf.slice(xrefOffset + "xref\n0 7\n".length, pdf.indexOf("trailer"));
    const entries = table.match(/.{20}/gs) ?? [];
    expect(entries.length * 20).toBe(table.length);
    expect(entries).toHaveLength(7);
    expect(entries[0]).toBe("0000000000 65535 f \n");
    entries.slice(1).forEach((entry, index) => {
      expect(entry).toMatch(/^\d{10} 00000 n \n$/);
      expect(pdf.slice(Number(entry.slice(0, 10))).startsWith(`${index + 1} 0 obj\n`)).toBe(true);
    });
  });

  it("lays out catalogue, page tree, fonts, page and content", () => {
    expect(pdf).toContain("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    expect(pdf).toContain("2 0 obj\n<< /Type /Pages /Kids [5 0 R] /Count 1 >>\nendobj\n");
    expect(pdf).toContain("3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n");
    expect(pdf).toContain(
      "4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>\nendobj\n",
    );
    expect(pdf).toContain(
      "5 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] " +
        "/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents 6 0 R >>\nendobj\n",
    );
  });

  it("gives the content stream its length in bytes", () => {
    const content = page.operations.join("\n");
    const stream = /6 0 obj\n<< \/Length (\d+) >>\nstream\n([\s\S]*)\nendstream\nendobj\n/.exec(pdf);
    expect(stream?.[2]).toBe(content);
    expect(Number(stream?.[1])).toBe(content.length);
    expect(content).toContain("(Weekly review \u0096 \u0093quoted\u0094)");
  });

  it("numbers the objects of every page in turn", () => {
    const twoPages = latin1(writeDocument([page, pageWith((p) => drawText(p, 0, 0, "second"))]));
    expect(twoPages).toContain("<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 2 >>");
    expect(twoPages).toContain("/Contents 8 0 R");
    expect(twoPages).toContain("xref\n0 9\n");
    expect(twoPages).toContain("<< /Size 9 /Root 1 0 R >>");
  });

  it("needs at least one page", () => {
    expect(() => writeDocument([])).toThrow("A PDF needs at least one page");
  });
});
