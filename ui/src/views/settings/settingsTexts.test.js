import { storageText, storedSessionsTitle } from "./settingsTexts";
describe("settings texts", () => {
    it.each([
        [0, "0 sessions stored on this machine"],
        [1, "1 session stored on this machine"],
        [2, "2 sessions stored on this machine"],
        [200, "200 sessions stored on this machine"],
    ])("%s stored sessions read %j", (count, title) => {
        expect(storedSessionsTitle(count)).toBe(title);
    });
    it.each([
        [true, null, "Stored on disk, and nowhere else."],
        [true, "disk full", "Stored on disk, and nowhere else."],
        [false, "unable to open database file", "In memory only. The database did not open, so closing the window loses them."],
        [false, null, "In memory only, until the packaged app is running."],
    ])("durable %s with the storage error %j reads %j", (durable, storageError, text) => {
        expect(storageText({ durable, storageError })).toBe(text);
    });
});
