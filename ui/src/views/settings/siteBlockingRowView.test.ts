import { siteBlockingRowView } from "./siteBlockingRowView";

describe("the site-blocking row", () => {
  it.each([
    [
      null,
      null,
      false,
      "Turn on site blocking in browsers",
      /^A one-time set-up with your password so Firefox, Chrome, Chromium, Edge and Brave/,
      "Turn on",
      true,
    ],
    [
      false,
      null,
      false,
      "Turn on site blocking in browsers",
      /^A one-time set-up with your password so Firefox, Chrome, Chromium, Edge and Brave/,
      "Turn on",
      true,
    ],
    [
      false,
      "Not finished. Try again.",
      false,
      "Turn on site blocking in browsers",
      /^Not finished\. Try again\.$/,
      "Turn on",
      true,
    ],
    [false, "Asking…", true, "Turn on site blocking in browsers", /^Asking…$/, "Turn on", false],
    [
      true,
      null,
      false,
      "Browsers refuse blocked sites",
      /^A one-time set-up with your password so Firefox, Chrome, Chromium, Edge and Brave/,
      "On",
      false,
    ],
    [true, "Done.", false, "Browsers refuse blocked sites", /^Done\.$/, "On", false],
  ])("ready %s with the note %j while setting up %s", (ready, note, settingUp, title, text, buttonLabel, buttonEnabled) => {
    const view = siteBlockingRowView({ ready, note, settingUp });
    expect(view).toMatchObject({ title, buttonLabel, buttonEnabled });
    expect(view.text).toMatch(text);
  });

  it.each([
    ["helper", /^Not finished\. Try again\. Installed app: the set-up asks for the password once;/],
    ["ownedFiles", /^Not finished\. Try again\. Running from the build folder: the set-up makes the browsers' policy files/],
    [undefined, /^Not finished\. Try again\.$/],
  ])("adds which way site blocking works for the mode %j", (mode, text) => {
    expect(siteBlockingRowView({ ready: false, note: "Not finished. Try again.", settingUp: false }, mode).text).toMatch(text);
  });
});
