import { act, fireEvent, screen, within } from "@testing-library/react";
import type { FakeNativeSide } from "../../controller/fakeNativeSide";
import type { SessionController } from "../../controller/sessionController";
import { timeOfDay } from "../format";
import { bootedEngine, renderWith } from "../testHarness";
import { ShieldPage } from "./ShieldPage";

let engine: SessionController;
let native: FakeNativeSide;
let answers: { resolve: (answer: unknown) => void; reject: (error: unknown) => void }[];

const CHECKED_AT = new Date(2026, 2, 4, 9, 42, 0).getTime();
const REPORT = {
  checkedAt: CHECKED_AT,
  browsers: [
    { browser: "chromium", result: "overridden", files: ["/etc/chromium/policies/managed/zz-admin.json"], detail: "" },
    { browser: "firefox", result: "blocksSites", files: [], detail: "firefox-esr refused youtube.com" },
    { browser: "chrome", result: "notSetUp", files: [], detail: "calmora.json is missing" },
    { browser: "brave", result: "couldNotCheck", files: [], detail: "brave gave no answer within 45 s" },
  ],
};

async function settle(): Promise<void> {
  await act(() => vi.advanceTimersByTimeAsync(0));
}

async function showShield(): Promise<void> {
  ({ engine, native } = await bootedEngine());
  answers = [];
  native.blockCheckAnswer = () => new Promise((resolve, reject) => answers.push({ resolve, reject }));
  renderWith(engine, <ShieldPage shown />);
  await settle();
}

const checkNow = () => screen.getByRole("button", { name: "Check now" });
const browsers = () => within(screen.getByRole("list", { name: "Browsers" }));

beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2026, 2, 4, 9, 41, 0) });
});
afterEach(() => {
  engine?.dispose();
  vi.useRealTimers();
});

describe("the browsers on the Shield health card", () => {
  it("shows each browser's result and the time of the check after Check now", async () => {
    await showShield();
    expect(checkNow()).toHaveAccessibleDescription("Not checked yet.");

    fireEvent.click(checkNow());
    expect(native.callsOf("check_site_blocking")).toHaveLength(1);
    expect(checkNow()).toBeDisabled();
    expect(checkNow()).toHaveAccessibleDescription("Checking your browsers…");
    fireEvent.click(checkNow());
    expect(native.callsOf("check_site_blocking")).toHaveLength(1);

    await act(async () => answers[0].resolve(REPORT));
    expect(checkNow()).toBeEnabled();
    expect(
      browsers()
        .getAllByRole("listitem")
        .map((item) => item.textContent),
    ).toEqual([
      "ChromiumAnother policy overrides Calmora's list (file /etc/chromium/policies/managed/zz-admin.json)",
      "FirefoxBlocks sites",
      "ChromeNot set up",
      "BraveCould not check",
    ]);
    expect(browsers().getByText("Not set up")).toHaveAttribute("title", "calmora.json is missing");
    expect(checkNow()).toHaveAccessibleDescription(`Last checked at ${timeOfDay(CHECKED_AT)}.`);
  });

  it("keeps the last results and says why when a check fails", async () => {
    await showShield();
    fireEvent.click(checkNow());
    await act(async () => answers[0].resolve(REPORT));
    fireEvent.click(checkNow());
    await act(async () => answers[1].reject(new Error("the worker pool is shutting down")));
    expect(checkNow()).toHaveAccessibleDescription("The check did not finish: the worker pool is shutting down");
    expect(browsers().getAllByRole("listitem")).toHaveLength(4);
    expect(checkNow()).toBeEnabled();
  });

  it("says so when none of the browsers is installed", async () => {
    await showShield();
    fireEvent.click(checkNow());
    await act(async () => answers[0].resolve({ checkedAt: CHECKED_AT, browsers: [] }));
    expect(screen.queryByRole("list", { name: "Browsers" })).toBeNull();
    expect(checkNow()).toHaveAccessibleDescription(
      `Last checked at ${timeOfDay(CHECKED_AT)}. None of the browsers Calmora blocks sites in is installed.`,
    );
  });

  it("runs once when a session starts with sites to block, after the block is applied", async () => {
    await showShield();
    await act(() => engine.addRule("deep", "block", "youtube.com"));
    act(() => engine.start(25, "deep", null));
    await settle();
    const names = native.calls.map((call) => call[0]);
    expect(names.filter((name) => name === "check_site_blocking")).toHaveLength(1);
    expect(names.indexOf("check_site_blocking")).toBeGreaterThan(names.indexOf("set_block_policy"));
    expect(checkNow()).toHaveAccessibleDescription("Checking your browsers…");

    await act(async () => answers[0].resolve(REPORT));
    act(() => engine.pause());
    act(() => engine.resume());
    await settle();
    expect(native.callsOf("check_site_blocking")).toHaveLength(1);
  });
});
