import { describe, expect, it } from "vitest";
import { memoryKeyValueStore } from "../session/store/keyValueStore";
import type { KeyValueStore } from "../session/store/repositories";
import {
  DEFAULT_SYNC_SETTINGS,
  isSynced,
  normaliseSyncSettings,
  pointsAtThisComputer,
  readSyncSettings,
  SYNC_SETTINGS_KEY,
  writeSyncSettings,
} from "./syncSettings";

describe("sync settings normalisation", () => {
  it.each([
    ["not an object", 42, DEFAULT_SYNC_SETTINGS],
    ["an array", [], DEFAULT_SYNC_SETTINGS],
    [
      "wrong types everywhere",
      {
        mode: "SYNCED",
        baseUrl: 7,
        deviceToken: 1,
        accountId: {},
        deviceId: [],
        privacy: { syncAppNames: "true" },
        graceLifts: "3",
        senseForPairedDevices: 1,
      },
      DEFAULT_SYNC_SETTINGS,
    ],
    [
      "good values",
      {
        mode: "synced",
        baseUrl: "http://127.0.0.1:47600",
        deviceToken: "t",
        accountId: "a",
        deviceId: "d",
        privacy: { syncIntentionText: true },
        graceLifts: 2,
        senseForPairedDevices: true,
      },
      {
        mode: "synced",
        baseUrl: "http://127.0.0.1:47600",
        deviceToken: "t",
        accountId: "a",
        deviceId: "d",
        privacy: { syncIntentionText: true, syncAppNames: false },
        graceLifts: 2,
        senseForPairedDevices: true,
      },
    ],
  ])("%s", (_name, stored, expected) => {
    expect(normaliseSyncSettings(stored)).toEqual(expected);
  });

  it.each([
    [2.5, 3],
    [-1, 0],
    [9, 5],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
    [null, 0],
  ])("grace lifts %s become %s", (value, expected) => {
    expect(normaliseSyncSettings({ graceLifts: value }).graceLifts).toBe(expected);
  });
});

describe("synced and pointing at this computer", () => {
  const synced = (baseUrl: string, deviceToken: string | null = "token") =>
    normaliseSyncSettings({ mode: "synced", baseUrl, deviceToken });
  it.each([
    ["http://127.0.0.1:47600", true, true],
    ["http://localhost/", true, true],
    ["http://LOCALHOST", true, true],
    ["http://localhost.example.com:47600", true, false],
    ["https://127.0.0.1:47600", true, false],
    ["http://192.168.1.4:47600", true, false],
    ["", false, false],
  ])("%s: synced %s, this computer %s", (baseUrl, expectSynced, expectHere) => {
    expect(isSynced(synced(baseUrl))).toBe(expectSynced);
    expect(pointsAtThisComputer(synced(baseUrl))).toBe(expectHere);
  });

  it("a base URL without a token is not synced", () => {
    expect(isSynced(synced("http://127.0.0.1:47600", null))).toBe(false);
  });
});

describe("reading and writing", () => {
  it("reads defaults from missing, broken or failing storage", async () => {
    const store = memoryKeyValueStore();
    expect(await readSyncSettings(store)).toEqual(DEFAULT_SYNC_SETTINGS);
    await store.setItem(SYNC_SETTINGS_KEY, "{not json");
    expect(await readSyncSettings(store)).toEqual(DEFAULT_SYNC_SETTINGS);
    const failing: KeyValueStore = { ...store, getItem: () => Promise.reject(new Error("disk")) };
    expect(await readSyncSettings(failing)).toEqual(DEFAULT_SYNC_SETTINGS);
  });

  it("merges a patch, privacy key by key, and stores the normalised result", async () => {
    const store = memoryKeyValueStore();
    await writeSyncSettings(store, { privacy: { syncAppNames: true }, graceLifts: 4 });
    const written = await writeSyncSettings(store, { privacy: { syncIntentionText: true }, graceLifts: 12 });
    expect(written.privacy).toEqual({ syncIntentionText: true, syncAppNames: true });
    expect(written.graceLifts).toBe(5);
    expect(JSON.parse((await store.getItem(SYNC_SETTINGS_KEY))!)).toEqual(written);
  });

  it("returns the merged settings even when storing fails", async () => {
    const store = memoryKeyValueStore();
    const failing: KeyValueStore = { ...store, setItem: () => Promise.reject(new Error("full")) };
    expect((await writeSyncSettings(failing, { senseForPairedDevices: true })).senseForPairedDevices).toBe(true);
  });
});
