import { useEffect, useRef, useState } from "react";
import { hideCurrentWindow, onCloseRequested, onShowDone, quitApp, trayAvailable } from "../bridge";
import type { SessionController } from "../controller/sessionController";
import { remainingSeconds } from "../session/sessionClock";
import { isActive } from "../session/sessionState";
import { BootScreen } from "./BootScreen";
import { Dialog, dialogIsOpen } from "./Dialog";
import { FocusPage } from "./FocusPage";
import { clockDuration } from "./format";
import { Icon, type IconName } from "./icons";
import { IntroductionGate } from "./intro/IntroductionGate";
import { JourneyPage } from "./journey/JourneyPage";
import { Mark } from "./Mark";
import { ShellJoinRequestPrompt, ShellPhoneCard } from "./phone/PhoneScreensForShell";
import { SettingsDialog } from "./settings/SettingsDialog";
import { ShieldPage } from "./shield/ShieldPage";
import { shortcutProps, WINDOW_SHORTCUTS } from "./shortcuts";
import { useSiteBlocking } from "./shield/SiteBlockingSetup";
import { useReducedMotion } from "./motion";
import { EngineContext, useClockState, useSnapshot } from "./useController";
import { ToastHost } from "./toasts";

export type PageId = "focus" | "shield" | "journey";

interface PageInfo {
  id: PageId;
  label: string;
  icon: IconName;
  key: string;
}

export const PAGES: readonly PageInfo[] = [
  { id: "focus", label: "Focus", icon: "focus", key: "1" },
  { id: "shield", label: "Shield", icon: "shield", key: "2" },
  { id: "journey", label: "Journey", icon: "journey", key: "3" },
];

const RAIL_STEP_PX = 64;

function LiveChip({ onShow }: { onShow: () => void }) {
  const state = useClockState();
  const reduced = useReducedMotion();
  const running = state.lifecycle === "running";
  const seconds = Math.round(remainingSeconds(state) ?? 0);
  const remaining = clockDuration(seconds);
  // The dot pulses with the time it stands beside: dimmer every other second, painted with the time.
  return (
    <button
      type="button"
      className="live-chip"
      data-running={running || undefined}
      aria-label={`Session ${running ? "running" : "paused"}. Show it.`}
      onClick={onShow}
    >
      <span className="live-chip__dot" aria-hidden="true" data-dim={(running && !reduced && seconds % 2 === 1) || undefined} />
      <span className="tabular">{remaining}</span>
    </button>
  );
}

export const CLOSE_PROMPT_TRAY_TEXT =
  "Keep it running in the background? You can reopen Calmora from its icon in the system tray.";
export const CLOSE_PROMPT_NO_TRAY_TEXT =
  "Keep it running in the background? This desktop shows no tray icon, so reopen Calmora from the app grid or by starting it again.";

interface ClosePromptProps {
  locked: boolean;
  /** Whether the desktop shows the tray icon; the text says how to come back either way. */
  trayShown: boolean;
  onEndAndQuit: () => void;
  onDismiss: () => void;
}

export function ClosePrompt({ locked, trayShown, onEndAndQuit, onDismiss }: ClosePromptProps) {
  return (
    <Dialog labelledBy="close-title" describedBy="close-text" onDismiss={onDismiss}>
      {(close) => (
        <>
          <h2 id="close-title">A session is still running</h2>
          <p id="close-text">{trayShown ? CLOSE_PROMPT_TRAY_TEXT : CLOSE_PROMPT_NO_TRAY_TEXT}</p>
          <div className="dialog__actions">
            <button type="button" className="quiet" onClick={close}>
              Cancel
            </button>
            {locked ? null : (
              <button
                type="button"
                className="secondary"
                onClick={() => {
                  close();
                  onEndAndQuit();
                }}
              >
                End session and quit
              </button>
            )}
            <button
              type="button"
              className="primary"
              data-autofocus
              onClick={() => {
                close();
                hideCurrentWindow().catch(() => {});
              }}
            >
              Keep running
            </button>
          </div>
        </>
      )}
    </Dialog>
  );
}

async function quitAfterSaves(engine: SessionController): Promise<void> {
  await engine.flushSaves().catch(() => {});
  await quitApp();
}

/** Quits on the window's close request, or asks first while a session is active. */
function CloseRequestHandler({ engine }: { engine: SessionController }) {
  const { state, locked } = useSnapshot();
  /** The close prompt, once it knows whether a tray shows the icon; null while closed. */
  const [closePrompt, setClosePrompt] = useState<{ trayShown: boolean } | null>(null);
  const [quitting, setQuitting] = useState(false);
  const active = isActive(state);

  useEffect(() => {
    let unlisten: (() => void) | null = null;
    let alive = true;
    onCloseRequested(() => {
      if (!isActive(engine.snapshot.get().state)) {
        void quitAfterSaves(engine);
        return;
      }
      // The tray can come and go (an extension switched on or off), so it is asked each time.
      trayAvailable()
        .catch(() => null)
        .then((shown) => alive && setClosePrompt({ trayShown: shown !== false }));
    }).then((stop) => (alive ? (unlisten = stop) : stop()));
    return () => {
      alive = false;
      unlisten?.();
    };
  }, [engine]);

  useEffect(() => {
    if (quitting && !active) void quitAfterSaves(engine);
  }, [quitting, active, engine]);

  if (!closePrompt) return null;
  return (
    <ClosePrompt
      locked={locked}
      trayShown={closePrompt.trayShown}
      onDismiss={() => setClosePrompt(null)}
      onEndAndQuit={() => {
        engine.end();
        setQuitting(true);
      }}
    />
  );
}

function Layout({ engine }: { engine: SessionController }) {
  const { state } = useSnapshot();
  const [page, setPage] = useState<PageId>("focus");
  const [settingsOpen, setSettingsOpen] = useState(false);
  const content = useRef<HTMLElement>(null);
  const active = isActive(state);
  const ended = state.lifecycle === "ended" && state.record !== null;

  useEffect(() => {
    engine.setFocusPageShown(page === "focus");
    if (content.current) content.current.scrollTop = 0;
  }, [engine, page]);

  // However the window comes forward after a session ended, it shows how the session ended.
  useEffect(() => {
    if (ended) setPage("focus");
  }, [ended]);

  useEffect(() => {
    let unlisten: (() => void) | null = null;
    let alive = true;
    onShowDone(() => setPage("focus")).then((stop) => (alive ? (unlisten = stop) : stop()));
    return () => {
      alive = false;
      unlisten?.();
    };
  }, []);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!event.ctrlKey || event.altKey || event.metaKey || dialogIsOpen()) return;
      if (event.key === ",") {
        event.preventDefault();
        setSettingsOpen(true);
        return;
      }
      const chosen = PAGES.find((info) => info.key === event.key);
      if (!chosen) return;
      event.preventDefault();
      setPage(chosen.id);
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, []);

  const selected = PAGES.findIndex((info) => info.id === page);
  return (
    <div className="shell">
      <nav className="rail" aria-label="Pages">
        <Mark size={30} title="Calmora" />
        <div className="rail__pages" style={{ "--rail-offset": `${selected * RAIL_STEP_PX}px` } as React.CSSProperties}>
          <span className="rail__highlight" aria-hidden="true" />
          {PAGES.map((info) => (
            <button
              key={info.id}
              type="button"
              className="rail__page"
              aria-current={page === info.id ? "page" : undefined}
              {...shortcutProps(info.label, WINDOW_SHORTCUTS[info.id])}
              onClick={() => setPage(info.id)}
            >
              <Icon name={info.icon} size={20} />
              <span>{info.label}</span>
            </button>
          ))}
        </div>
        <span className="rail__space" />
        {active && page !== "focus" ? <LiveChip onShow={() => setPage("focus")} /> : null}
        <button
          type="button"
          className="rail__settings"
          aria-label="Settings"
          {...shortcutProps("Settings", WINDOW_SHORTCUTS.settings)}
          onClick={() => setSettingsOpen(true)}
        >
          <Icon name="gear" size={20} />
        </button>
      </nav>
      <main className="content" ref={content}>
        <FocusPage shown={page === "focus"} onShowShield={() => setPage("shield")} />
        <ShieldPage shown={page === "shield"} onOpenSettings={() => setSettingsOpen(true)} />
        {page === "journey" ? <JourneyPage /> : null}
      </main>
      {settingsOpen ? (
        <SettingsDialog onClose={() => setSettingsOpen(false)} phoneCard={<ShellPhoneCard />} useSiteBlocking={useSiteBlocking} />
      ) : null}
      <CloseRequestHandler engine={engine} />
      <ShellJoinRequestPrompt />
      <ToastHost />
    </div>
  );
}

/** The main window: the boot screen until the controller is ready, then the layout. */
export function MainShell({ engine }: { engine: SessionController }) {
  return (
    <EngineContext.Provider value={engine}>
      <ReadyGate engine={engine} />
    </EngineContext.Provider>
  );
}

function ReadyGate({ engine }: { engine: SessionController }) {
  const { ready } = useSnapshot();
  if (!ready) return <BootScreen />;
  return (
    <IntroductionGate
      phoneCard={<ShellPhoneCard />}
      prompts={
        <>
          <CloseRequestHandler engine={engine} />
          <ShellJoinRequestPrompt />
        </>
      }
    >
      <Layout engine={engine} />
    </IntroductionGate>
  );
}
