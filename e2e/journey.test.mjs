// The history in the real application: a session ended from the Focus page shows in Journey, its
// report opens from the done view and from the list, and "Export PDF" writes the week's report to the
// file chosen in the save dialog.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { App, x } from "./lib/app.mjs";
import {
  answerSaveDialog,
  buttonNamed,
  clickButton,
  pageText,
  pressButton,
  screenshot,
  startScreenReady,
  type,
  waitForFocusState,
} from "./lib/page.mjs";
import { waitFor } from "./lib/webdriver.mjs";

const dialogOpen = (app) => app.session.execute("return !!document.querySelector('[role=dialog]');");

async function closeReport(app) {
  await clickButton(app, "Close");
  await waitFor(async () => !(await dialogOpen(app)), { what: "the report to close" });
}

describe("the Journey page in the real app", () => {
  let app;
  before(async () => {
    app = await App.launch();
    await app.skipIntroduction();
    await startScreenReady(app);
  });
  after(async () => {
    await app?.close();
  });

  it("opens the report of a session that just ended from the done view", async () => {
    await type(app, ".intention", "Review the journey");
    await clickButton(app, "Begin focus");
    await waitForFocusState(app, "running");
    await clickButton(app, "End early…");
    await waitFor(() => app.session.execute("return !!document.querySelector('#firm-end-word');"), {
      what: "the firm end dialog",
    });
    await type(app, "#firm-end-word", "Stop");
    await clickButton(app, "End session");
    await waitForFocusState(app, "done");
    await clickButton(app, "Full report");
    await waitFor(() => dialogOpen(app), { what: "the session report" });
    assert.equal(await pageText(app, ".session-report__title"), "Session report");
    assert.match(await pageText(app, ".session-report__headline"), /^Today \d\d:\d\d · Review the journey · ended early$/);
    await closeReport(app);
    await clickButton(app, "Done");
    await waitForFocusState(app, "idle");
  });

  it("lists the session in this week and opens its report", async () => {
    await clickButton(app, "Journey");
    await waitFor(() => pageText(app, "#journey-headline-title"), { what: "the Journey page with its week" });
    assert.equal(await pageText(app, "#journey-headline-title"), "Focused this week");
    assert.equal(
      await app.session.execute("return getComputedStyle(document.querySelector('.focus-page')).display;"),
      "none",
      "the Focus page steps aside",
    );
    assert.equal(await pageText(app, "#journey-sessions-title"), "Sessions this week");
    const rows = await app.session.execute(
      "return [...document.querySelectorAll('.journey-session strong')].map((title) => title.textContent);",
    );
    assert.deepEqual(rows, ["Review the journey"]);
    assert.match(await pageText(app, ".journey-session__detail"), /^Today \d\d:\d\d · \d+m · 0 interruptions · ended early$/);
    assert.equal(await buttonNamed(app, "Later"), false);
    await screenshot(app, "journey");

    await app.session.execute("document.querySelector('.journey-session').click();");
    await waitFor(() => dialogOpen(app), { what: "the session report" });
    assert.match(await pageText(app, ".session-report__headline"), /Review the journey · ended early$/);
    assert.equal(await pageText(app, ".session-report__empty"), "Nothing interrupted this session.");
    await screenshot(app, "session-report");
    await closeReport(app);
  });

  it("exports the week as a PDF to the file chosen in the save dialog", { timeout: 90000 }, async () => {
    const target = join(app.home, "journey-week.pdf");
    await pressButton(app, "Export PDF");
    await waitFor(async () => (await pageText(app, ".journey__actions .primary"))?.trim() === "Saving…", {
      what: "the saving state",
    });
    await answerSaveDialog(app, target);
    await waitFor(async () => (await pageText(app, ".journey__saved")) === `Saved to ${target}`, {
      what: "the saved line",
    });
    assert.equal(await buttonNamed(app, "Export PDF"), true);
    assert.ok(existsSync(target));
    const bytes = readFileSync(target);
    assert.equal(bytes.subarray(0, 5).toString("latin1"), "%PDF-");
    await x("qpdf", "--check", target);
    const text = await x("pdftotext", target, "-");
    assert.match(text, /Weekly review/);
    assert.match(text, /1 session · 0 logged interruptions/);
  });
});
