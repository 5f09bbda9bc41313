import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { fakeNativeSide } from "../../controller/fakeNativeSide";
import { createSessionController, type SessionController } from "../../controller/sessionController";
import { sessionRecord, useTimeZone } from "../../history/testSupport";
import { DEFAULT_PREFS, PREFS_KEY, type DesktopPrefs } from "../../session/prefs";
import type { SessionRecord } from "../../session/sessionRecord";
import { openLocalStoreWith } from "../../session/store/localStore";
import { testPage } from "../testHarness";
import { ToastHost } from "../toasts";
import { EngineContext } from "../useController";
import { ShieldPage } from "./ShieldPage";
import {
  SITE_BLOCKING_ASKING_NOTE,
  SITE_BLOCKING_DECLINED_NOTE,
  SITE_BLOCKING_DONE_NOTE,
  SITE_BLOCKING_OFFER_NOTE,
  SITE_BLOCKING_OWNED_FILES_NOTE,
  SITE_BLOCKING_UNFINISHED_NOTE,
} from "./siteBlockingOutcome";
import { SiteBlockingCallsContext, SiteBlockingSetup, useSiteBlocking, type SiteBlockingCalls } from "./SiteBlockingSetup";
import { SITE_BLOCKING_ON_NOTE } from "./shieldTexts";
import type { PermissionStatus } from "../../bridge";

useTimeZone("Europe/Berlin");

interface PendingCall {
  kind: "status" | "setup";
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

/** Site-blocking calls whose answers the test gives, one pending promise per call. */
function answerableCalls() {
  const pending: PendingCall[] = [];
  const call = (kind: PendingCall["kind"]) => () =>
    new Promise<unknown>((resolve, reject) => pending.push({ kind, resolve, reject }));
  const calls: SiteBlockingCalls = { status: call("status"), setup: call("setup") };
  const next = (kind: "status" | "setup") => {
    const index = pending.findIndex((entry) => entry.kind === kind);
    if (index < 0) throw new Error(`no ${kind} call is waiting`);
    return pending.splice(index, 1)[0];
  };
  return { calls, pending, next };
}

let engine: SessionController;
let site: ReturnType<typeof answerableCalls>;

interface Setup {
  /** A store whose rule writes fail, as a full disk or a locked database would make them. */
  failingRuleWrites?: boolean;
  prefs?: Partial<DesktopPrefs>;
  history?: SessionRecord[];
  permissions?: PermissionStatus;
  onOpenSettings?: () => void;
}

async function settle(): Promise<void> {
  await act(() => vi.advanceTimersByTimeAsync(0));
}

/** A booted controller with the starter rules, its history stored before boot, and the page shown. */
async function showShield({ failingRuleWrites, prefs = {}, history = [], permissions, onOpenSettings }: Setup = {}) {
  const store = await openLocalStoreWith(null);
  if (failingRuleWrites) {
    const diskFull = async () => {
      throw new Error("database or disk is full");
    };
    store.rules = { ...store.rules, add: diskFull, remove: diskFull };
  }
  await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, ...prefs }));
  for (const record of history) await store.sessions.save(record);
  const native = fakeNativeSide();
  if (permissions) native.permissions = permissions;
  engine = createSessionController(native, async () => store, testPage);
  await settle();
  site = answerableCalls();
  const view = (shown: boolean) => (
    <EngineContext.Provider value={engine}>
      <SiteBlockingCallsContext.Provider value={site.calls}>
        <ShieldPage shown={shown} onOpenSettings={onOpenSettings} />
        <ToastHost />
      </SiteBlockingCallsContext.Provider>
    </EngineContext.Provider>
  );
  const rendered = render(view(true));
  return { showAgain: (shown: boolean) => rendered.rerender(view(shown)) };
}

async function answerStatus(answer: unknown) {
  await act(async () => site.next("status").resolve(answer));
}

const tab = (name: string) => screen.getByRole("tab", { name: new RegExp(`^${name}`) });
const editor = () => screen.getByRole("tabpanel");
const typeAndEnter = (field: HTMLElement, text: string) => {
  fireEvent.change(field, { target: { value: text } });
  fireEvent.keyDown(field, { key: "Enter" });
};

beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2026, 2, 4, 9, 41, 0) });
});
afterEach(() => {
  engine?.dispose();
  vi.useRealTimers();
});

describe("the focus mode tabs", () => {
  it("count the starter rules of every mode", async () => {
    await showShield();
    const tabs = screen.getAllByRole("tab");
    expect(tabs.map((each) => each.textContent)).toEqual([
      "Deep 14 sites and 13 apps blocked",
      "Creative 14 sites and 13 apps blocked",
      "Learning 14 sites and 13 apps blocked",
      "Rapid 14 sites and 13 apps blocked",
    ]);
    expect(screen.getByRole("tablist", { name: "Focus modes" })).toHaveAttribute("aria-orientation", "vertical");
  });

  it.each([
    ["ArrowDown", "Creative"],
    ["ArrowRight", "Creative"],
    ["ArrowUp", "Rapid"],
    ["ArrowLeft", "Rapid"],
  ])("%s from Deep selects and focuses %s, wrapping around", async (key, expected) => {
    await showShield();
    tab("Deep").focus();
    fireEvent.keyDown(tab("Deep"), { key });
    expect(tab(expected)).toHaveAttribute("aria-selected", "true");
    expect(tab(expected)).toHaveFocus();
    expect(tab(expected)).toHaveAttribute("tabindex", "0");
    expect(tab("Deep")).toHaveAttribute("tabindex", "-1");
    expect(editor()).toHaveAccessibleName(new RegExp(`^${expected}`));
    expect(within(editor()).getByRole("heading", { level: 2 })).toHaveTextContent(expected);
  });

  it("selects a tab on a click and starts again from Deep when the page is shown anew", async () => {
    const page = await showShield();
    fireEvent.click(tab("Learning"));
    expect(within(editor()).getByRole("heading", { level: 2 })).toHaveTextContent("Learning");
    page.showAgain(false);
    expect(screen.queryByRole("tablist")).toBeNull();
    page.showAgain(true);
    expect(tab("Deep")).toHaveAttribute("aria-selected", "true");
    act(() => engine.start(25, "rapid", null));
    page.showAgain(false);
    page.showAgain(true);
    expect(tab("Rapid")).toHaveAttribute("aria-selected", "true");
    expect(tab("Rapid")).toHaveTextContent(/^Rapid Live /);
  });

  it("counts what a mode blocks as its rules change", async () => {
    await showShield({ prefs: { starterRulesSeeded: true } });
    expect(tab("Rapid")).toHaveTextContent("Nothing blocked yet");
    fireEvent.click(tab("Rapid"));
    expect(editor()).toHaveTextContent("Nothing is blocked. Add an app or site above.");
    typeAndEnter(screen.getByRole("textbox", { name: "Block an app or site in Rapid sessions" }), "news.example.org");
    await settle();
    expect(tab("Rapid")).toHaveTextContent("1 site blocked");
    expect(within(editor()).getByRole("list", { name: "Blocked" })).toHaveTextContent("news.example.org");
  });
});

describe("the add fields", () => {
  it.each(["*", "   ", " * ", "**"])("Enter with %j adds nothing and keeps the text", async (text) => {
    await showShield({ prefs: { starterRulesSeeded: true } });
    const field = screen.getByRole("textbox", { name: "Block an app or site in Deep sessions" });
    typeAndEnter(field, text);
    await settle();
    expect(engine.snapshot.get().rules).toEqual([]);
    expect(field).toHaveValue(text);
  });

  it("adds the trimmed text on Enter and empties the field; Escape empties it too", async () => {
    await showShield({ prefs: { starterRulesSeeded: true } });
    const block = screen.getByRole("textbox", { name: "Block an app or site in Deep sessions" });
    expect(block).toHaveAttribute("placeholder", "+ Add a site or app");
    expect(block).toHaveAttribute("spellcheck", "false");
    typeAndEnter(block, "  Discord.exe ");
    await settle();
    expect(block).toHaveValue("");
    const allow = screen.getByRole("textbox", { name: "Always allow an app or site in Deep sessions" });
    expect(allow).toHaveAttribute("placeholder", "+ Allow a site or app");
    typeAndEnter(allow, "firefox");
    await settle();
    const ids = engine.snapshot.get().rules.map((rule) => rule.id);
    expect(ids).toEqual(["deep:block:discord.exe", "deep:allow:firefox"]);
    fireEvent.change(allow, { target: { value: "half typed" } });
    fireEvent.keyDown(allow, { key: "Escape" });
    expect(allow).toHaveValue("");
  });

  it("reduces a pasted address to the site it names, and says when the list already holds it", async () => {
    await showShield({ prefs: { starterRulesSeeded: true } });
    const block = screen.getByRole("textbox", { name: "Block an app or site in Deep sessions" });
    typeAndEnter(block, "https://news.example.org/today?ref=1");
    await settle();
    typeAndEnter(block, "example.com");
    await settle();
    typeAndEnter(block, "https://www.Example.com/path");
    await settle();
    expect(engine.snapshot.get().rules.map((rule) => rule.pattern)).toEqual(["example.com", "news.example.org"]);
    expect(block).toHaveValue("");
    expect(block).toHaveAccessibleDescription("example.com is already on the block list.");
    fireEvent.change(block, { target: { value: "x" } });
    expect(block).not.toHaveAccessibleDescription();
  });

  it("keeps the keyboard focus in the list after a chip is removed", async () => {
    await showShield({ prefs: { starterRulesSeeded: true } });
    for (const pattern of ["alpha", "beta"]) await act(() => engine.addRule("deep", "block", pattern));
    const removeAlpha = screen.getByRole("button", { name: "Remove alpha from the block list" });
    removeAlpha.focus();
    fireEvent.click(removeAlpha);
    await settle();
    expect(screen.getByRole("button", { name: "Remove beta from the block list" })).toHaveFocus();
    fireEvent.click(screen.getByRole("button", { name: "Remove beta from the block list" }));
    await settle();
    expect(screen.getByRole("textbox", { name: "Block an app or site in Deep sessions" })).toHaveFocus();
  });

  it("says so when a change to the rules could not be saved", async () => {
    await showShield({ failingRuleWrites: true });
    const field = screen.getByRole("textbox", { name: "Block an app or site in Deep sessions" });
    typeAndEnter(field, "news");
    await settle();
    expect(screen.getByRole("status")).toHaveTextContent("That change to the rules was not saved. Try again.");
    expect(field).toHaveValue("news");
    expect(tab("Deep")).toHaveTextContent("Nothing blocked yet");
  });
});

describe("the editor during a locked session", () => {
  async function lockedInDeep() {
    await showShield({ prefs: { level: "locked", strictMode: true } });
    await act(() => engine.addRule("deep", "allow", "firefox"));
    await act(() => engine.addRule("creative", "allow", "slack"));
    act(() => engine.start(25, "deep", null));
    expect(engine.snapshot.get().locked).toBe(true);
  }
  const allowOnlySwitch = () => within(editor()).getByRole("checkbox", { name: /Block everything except allowed apps/ });

  it("lets the live mode become stricter but never looser", async () => {
    await lockedInDeep();
    expect(tab("Deep")).toHaveAttribute("aria-selected", "true");
    expect(tab("Deep")).toHaveTextContent("Live");
    expect(editor()).toHaveTextContent("This list is locked until the session ends. You can still add to it.");
    expect(screen.getByRole("button", { name: "Remove youtube from the block list" })).toBeDisabled();
    expect(screen.getByRole("textbox", { name: "Always allow an app or site in Deep sessions" })).toBeDisabled();

    const block = screen.getByRole("textbox", { name: "Block an app or site in Deep sessions" });
    expect(block).toBeEnabled();
    typeAndEnter(block, "hacker news");
    await settle();
    expect(within(editor()).getByRole("list", { name: "Blocked" })).toHaveTextContent("hacker news");

    fireEvent.click(screen.getByRole("button", { name: "Remove firefox from the allowed list" }));
    await settle();
    expect(engine.snapshot.get().rules.some((rule) => rule.id === "deep:allow:firefox")).toBe(false);

    expect(allowOnlySwitch()).toBeEnabled();
    fireEvent.click(allowOnlySwitch());
    expect(engine.snapshot.get().prefs.allowOnlyModes).toEqual(["deep"]);
    expect(allowOnlySwitch()).toBeChecked();
    expect(allowOnlySwitch()).toBeDisabled();
    fireEvent.click(allowOnlySwitch());
    expect(engine.snapshot.get().prefs.allowOnlyModes).toEqual(["deep"]);
    expect(editor()).toHaveTextContent("Allowed — everything else is blocked");
  });

  it("leaves every other mode fully editable", async () => {
    await lockedInDeep();
    fireEvent.click(tab("Creative"));
    expect(editor()).not.toHaveTextContent("This list is locked");
    expect(screen.getByRole("button", { name: "Remove youtube from the block list" })).toBeEnabled();
    expect(screen.getByRole("textbox", { name: "Always allow an app or site in Creative sessions" })).toBeEnabled();
    fireEvent.click(screen.getByRole("button", { name: "Remove youtube from the block list" }));
    await settle();
    expect(engine.snapshot.get().rules.some((rule) => rule.id === "creative:block:youtube")).toBe(false);
    fireEvent.click(allowOnlySwitch());
    expect(allowOnlySwitch()).toBeEnabled();
    fireEvent.click(allowOnlySwitch());
    expect(engine.snapshot.get().prefs.allowOnlyModes).toEqual([]);
    expect(editor()).toHaveTextContent("For work in one app, like Chrome or a PDF reader. Everything else is covered.");
  });

  it("captions allow-only with the allowed apps", async () => {
    await showShield({ prefs: { allowOnlyModes: ["learning"] } });
    fireEvent.click(tab("Learning"));
    expect(editor()).toHaveTextContent(
      "Add the apps you need below, for example firefox or libreoffice. Your desktop itself stays open.",
    );
    await act(() => engine.addRule("learning", "allow", "chrome"));
    await act(() => engine.addRule("learning", "allow", "acrobat"));
    expect(editor()).toHaveTextContent("Only acrobat, chrome stay open. Your desktop itself stays open too.");
  });
});

describe("the schedule cards", () => {
  const stored = sessionRecord({
    id: "a".repeat(32),
    startedAtUtc: "2026-03-04T06:10:00.000Z",
    endedAtUtc: "2026-03-04T06:55:00.000Z",
    totalSec: 2700,
    intention: "Draft the plan",
    environment: "learning",
  });
  const yesterday = sessionRecord({
    id: "b".repeat(32),
    startedAtUtc: "2026-03-03T02:10:00.000Z",
    endedAtUtc: "2026-03-03T02:40:00.000Z",
    totalSec: 1800,
    status: "ended_early",
  });

  it("show the running session live beside the stored ones", async () => {
    await showShield({ history: [stored, yesterday] });
    act(() => engine.start(25, "creative", null));

    const week = screen.getByRole("region", { name: "This week" });
    const blocks = week.querySelectorAll(".schedule-week__block");
    expect(blocks).toHaveLength(3);
    const live = week.querySelector(".schedule-week__block[data-live]");
    expect(live).toHaveAttribute("data-environment", "creative");
    expect(live?.getAttribute("title")).toMatch(/^Creative, .* running now \(planned end\)$/);
    expect(week.querySelector(".schedule-week__row[data-today] .schedule-week__day")).toHaveTextContent("Wed");
    expect([...week.querySelectorAll(".schedule-week__hours span")].map((label) => label.textContent)).toEqual([
      "03",
      "06",
      "09",
      "12",
      "15",
      "18",
      "21",
      "24",
    ]);
    const spoken = [...week.querySelectorAll(".shield-sr-only li")].map((line) => line.textContent);
    expect(spoken).toHaveLength(2);
    expect(spoken[0]).toMatch(/^Tuesday: Deep, .*ended early, 30m focused\.$/);
    expect(spoken[1]).toMatch(
      /^Wednesday \(today\): Learning, “Draft the plan”, .*completed, 45m focused; Creative, .*running now/,
    );

    const today = screen.getByRole("region", { name: "Today" });
    const entries = within(today).getAllByRole("listitem");
    expect(entries).toHaveLength(2);
    expect(entries[0]).toHaveTextContent("Draft the plan");
    expect(entries[0]).toHaveTextContent("Learning · Completed · 45m focused");
    expect(entries[1]).toHaveTextContent("Creative");
    expect(entries[1]).toHaveTextContent("Running now · 25m planned");
    expect(entries[1]).toHaveTextContent(/^CreativeRunning now · 25m plannedNow/);
  });

  it("moves today's time marker every 30 s", async () => {
    await showShield();
    const marker = () => screen.getByTestId("now-marker").style.left;
    const axis = (hours: number) => `${((hours - 6) / 18) * 100}%`;
    expect(marker()).toBe(axis(9 + 41 / 60));
    await act(() => vi.advanceTimersByTimeAsync(29_000));
    expect(marker()).toBe(axis(9 + 41 / 60));
    await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(marker()).toBe(axis(9 + 41.5 / 60));
  });

  it("rolls over to the next day just after midnight", async () => {
    vi.setSystemTime(new Date(2026, 2, 4, 23, 59, 30));
    const earlyOnMonday = sessionRecord({
      id: "c".repeat(32),
      startedAtUtc: "2026-03-02T00:10:00.000Z",
      endedAtUtc: "2026-03-02T00:35:00.000Z",
    });
    await showShield({ history: [stored, earlyOnMonday] });
    const today = () => screen.getByRole("region", { name: "Today" });
    expect(within(today()).getAllByRole("listitem")).toHaveLength(1);
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(within(today()).getAllByRole("listitem")).toHaveLength(1);
    await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(today()).toHaveTextContent("No sessions yet today.");
    expect(screen.getByTestId("now-marker").style.left).toBe(`${(1 / 3600 / 24) * 100}%`);
    const week = screen.getByRole("region", { name: "This week" });
    expect(week.querySelector("[data-today] .schedule-week__day")).toHaveTextContent("Thu");
  });

  it("say so when the week is empty", async () => {
    await showShield();
    expect(screen.getByRole("region", { name: "This week" })).toHaveTextContent("No sessions yet this week.");
    expect(screen.getByRole("region", { name: "Today" })).toHaveTextContent("No sessions yet today.");
  });
});

describe("the health card and site blocking", () => {
  const health = () => screen.getByRole("region", { name: /^Protection/ });
  const chip = (name: string) => within(health()).getByText(name).closest("li");
  const turnOn = () => within(health()).queryByRole("button", { name: "Turn on site blocking" });
  const note = () => document.querySelector(".shield-health__note");

  it("is healthy once site blocking is ready", async () => {
    await showShield();
    expect(chip("Site blocking")).not.toHaveAttribute("data-ok");
    expect(turnOn()).toBeNull();
    await answerStatus(true);
    expect(health()).toHaveAccessibleName("Protection is healthy");
    expect(health()).toHaveTextContent("Blocked apps and sites are covered on this computer.");
    expect(chip("App detection")).toHaveAttribute("data-ok");
    expect(chip("Window titles")).toHaveAttribute("data-ok");
    expect(chip("Site blocking")).toHaveAttribute("data-ok");
    expect(chip("Paired device")).not.toHaveAttribute("data-ok");
    expect(turnOn()).toBeNull();
    expect(note()).toHaveTextContent(SITE_BLOCKING_ON_NOTE);
  });

  it.each<[string, (call: PendingCall) => void, string, boolean]>([
    ["an answer of true", (call) => call.resolve(true), SITE_BLOCKING_DONE_NOTE, true],
    ["an answer of false", (call) => call.resolve(false), SITE_BLOCKING_UNFINISHED_NOTE, false],
    ["a declined prompt", (call) => call.reject(new Error("declined")), SITE_BLOCKING_DECLINED_NOTE, false],
    ["a failed set-up", (call) => call.reject(new Error("setup_failed (1)")), SITE_BLOCKING_UNFINISHED_NOTE, false],
  ])("after %s the note and the readiness follow", async (_case, answer, expectedNote, ready) => {
    await showShield();
    await answerStatus(false);
    expect(health()).toHaveTextContent("Browsers do not refuse blocked sites yet.");
    expect(note()).toHaveTextContent(SITE_BLOCKING_OFFER_NOTE);
    fireEvent.click(turnOn()!);
    expect(note()).toHaveTextContent(SITE_BLOCKING_ASKING_NOTE);
    expect(turnOn()).toBeDisabled();
    await act(async () => answer(site.next("setup")));
    expect(note()).toHaveTextContent(expectedNote);
    expect(turnOn() === null).toBe(ready);
    if (!ready) expect(turnOn()).toBeEnabled();
    expect(chip("Site blocking")?.hasAttribute("data-ok")).toBe(ready);
  });

  it("says under the card which way site blocking works in the desktop app", async () => {
    const permissions: PermissionStatus = {
      platform: "linux",
      accessibility: true,
      screenRecording: true,
      siteBlockingMode: "ownedFiles",
    };
    await showShield({ permissions });
    await answerStatus(false);
    expect(note()).toHaveTextContent(`${SITE_BLOCKING_OFFER_NOTE} ${SITE_BLOCKING_OWNED_FILES_NOTE}`);
  });

  it("reads a failed status check as not ready", async () => {
    await showShield();
    await act(async () => site.next("status").reject(new Error("worker gone")));
    expect(turnOn()).toBeInTheDocument();
  });

  it("asks the status each time the page is shown and ignores an answer that comes after it was left", async () => {
    const page = await showShield();
    page.showAgain(false);
    await answerStatus(true);
    page.showAgain(true);
    expect(site.pending.map((entry) => entry.kind)).toEqual(["status"]);
    expect(chip("Site blocking")).not.toHaveAttribute("data-ok");
    await answerStatus(false);
    expect(turnOn()).toBeInTheDocument();
  });

  it("offers to fix permissions when the foreground window cannot be seen", async () => {
    const onOpenSettings = vi.fn();
    const permissions = { platform: "unknown", accessibility: false, screenRecording: false };
    await showShield({ permissions, onOpenSettings });
    await answerStatus(true);
    expect(health()).toHaveAccessibleName("Protection needs a step");
    expect(health()).toHaveTextContent("Calmora cannot see which app is in front yet.");
    expect(chip("App detection")).not.toHaveAttribute("data-ok");
    expect(editor()).toHaveTextContent(
      "Window titles are not visible right now, so an entry that names a site only matches once they are.",
    );
    fireEvent.click(within(health()).getByRole("button", { name: "Fix permissions" }));
    expect(onOpenSettings).toHaveBeenCalledTimes(1);
  });

  it("says what works on this desktop and follows its capabilities", async () => {
    const onOpenSettings = vi.fn();
    const permissions: PermissionStatus = {
      platform: "linux",
      accessibility: false,
      screenRecording: false,
      sensing: {
        desktop: "gnome",
        foregroundWindow: false,
        windowTitles: false,
        idleTime: true,
        closeTabs: false,
        minimize: false,
      },
    };
    await showShield({ permissions, onOpenSettings });
    await answerStatus(true);
    expect(health()).toHaveAccessibleName("Protection needs a step");
    expect(chip("App detection")).not.toHaveAttribute("data-ok");
    expect(chip("Window titles")).not.toHaveAttribute("data-ok");
    expect(health()).toHaveTextContent(/On GNOME \(Wayland\), these work: time away from the keyboard\./);
    expect(health()).toHaveTextContent("log out and in once.");
    expect(within(health()).getByRole("button", { name: "Fix permissions" })).toBeInTheDocument();
  });

  it("adds nothing about the desktop where everything works", async () => {
    await showShield();
    await answerStatus(true);
    expect(document.querySelector(".shield-health__desktop")).toBeNull();
  });
});

describe("the site-blocking set-up on its own", () => {
  function SettingsRow() {
    const siteBlocking = useSiteBlocking();
    return <SiteBlockingSetup siteBlocking={siteBlocking} label="Turn on" readyLabel="On" />;
  }

  it("shows nothing until the status is known, then offers the set-up and reads On once it is done", async () => {
    site = answerableCalls();
    render(
      <SiteBlockingCallsContext.Provider value={site.calls}>
        <SettingsRow />
      </SiteBlockingCallsContext.Provider>,
    );
    expect(screen.queryByRole("button")).toBeNull();
    await answerStatus(false);
    fireEvent.click(screen.getByRole("button", { name: "Turn on" }));
    await act(async () => site.next("setup").resolve(true));
    expect(screen.getByRole("button", { name: "On" })).toBeDisabled();
  });
});
