const FIRST_PAGE_OBJECT = 5;
/** Bytes from a string holding one char per byte. */
function bytesOf(binary) {
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1)
        bytes[i] = binary.charCodeAt(i);
    return bytes;
}
/**
 * A PDF 1.4 document: catalogue, page tree, the two standard Helvetica fonts, then a page object
 * and its content stream per page, the cross-reference table and the trailer.
 */
export function writeDocument(pages) {
    if (pages.length === 0)
        throw new Error("A PDF needs at least one page");
    let output = "%PDF-1.4\n%\u00E2\u00E3\u00CF\u00D3\n";
    const offsets = [];
    const addObject = (body) => {
        offsets.push(output.length);
        output += `${offsets.length} 0 obj\n${body}\nendobj\n`;
    };
    const kids = pages.map((_, index) => `${FIRST_PAGE_OBJECT + 2 * index} 0 R`).join(" ");
    addObject("<< /Type /Catalog /Pages 2 0 R >>");
    addObject(`<< /Type /Pages /Kids [${kids}] /Count ${pages.length} >>`);
    addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    pages.forEach((page, index) => {
        const content = page.operations.join("\n");
        addObject(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${page.width.toFixed(2)} ${page.height.toFixed(2)}] ` +
            `/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents ${FIRST_PAGE_OBJECT + 2 * index + 1} 0 R >>`);
        addObject(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
    });
    const xrefOffset = output.length;
    output += `xref\n0 ${offsets.length + 1}\n0000000000 65535 f \n`;
    for (const offset of offsets)
        output += `${String(offset).padStart(10, "0")} 00000 n \n`;
    output += `trailer\n<< /Size ${offsets.length + 1} /Root 1 0 R >>\nstartxref\n${xrefOffset}\n%%EOF\n`;
    return bytesOf(output);
}
