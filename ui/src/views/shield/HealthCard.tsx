import type { DesktopSensing, SiteBlockingMode } from "../../bridge";
import type { BlockCheckState } from "../../controller/blockCheck";
import { Icon } from "../icons";
import { desktopSupportText } from "../intro/desktopSupportTexts";
import { blockCheckStatusText, browserName, browserResultText } from "./blockCheckTexts";
import { healthNote, healthSummary } from "./shieldTexts";
import { SiteBlockingSetup, type SiteBlocking } from "./SiteBlockingSetup";

interface HealthCardProps {
  appDetection: boolean;
  titlesVisible: boolean;
  /** A device other than this computer is paired; null while that is still being asked. */
  paired: boolean | null;
  siteBlocking: SiteBlocking;
  /** Which way site blocking works here, as the desktop app says; absent in a browser tab. */
  siteBlockingMode?: SiteBlockingMode;
  /** What works on this desktop, as the desktop app says; absent in a browser tab. */
  sensing?: DesktopSensing;
  onOpenSettings?: () => void;
  /** The block self-test over the installed browsers. */
  blockCheck: BlockCheckState;
  onCheckNow: () => void;
}

function HealthChip({ label, ok, pending = false }: { label: string; ok: boolean; pending?: boolean }) {
  return (
    <li className="shield-health__chip" data-ok={ok || undefined} data-pending={pending || undefined}>
      <Icon name={ok ? "check" : "x"} size={14} />
      {label}
      <span className="shield-sr-only">{ok ? ": yes" : ": no"}</span>
    </li>
  );
}

/** Per installed browser whether it really blocks Calmora's sites, and a way to check again. */
function BrowserChecks({ blockCheck, onCheckNow }: { blockCheck: BlockCheckState; onCheckNow: () => void }) {
  const browsers = blockCheck.report?.browsers ?? [];
  return (
    <div className="shield-health__browsers">
      <div className="shield-health__browsers-head">
        <h3 id="shield-browsers-title">Browsers</h3>
        <button
          type="button"
          className="secondary"
          onClick={onCheckNow}
          disabled={blockCheck.checking}
          aria-busy={blockCheck.checking || undefined}
          aria-describedby="shield-browsers-checked"
        >
          Check now
        </button>
      </div>
      {browsers.length > 0 ? (
        <ul className="shield-health__browser-list" aria-labelledby="shield-browsers-title">
          {browsers.map((check) => (
            <li key={check.browser} data-result={check.result}>
              <Icon name={check.result === "blocksSites" ? "check" : "alert"} size={14} />
              <span className="shield-health__browser-name">{browserName(check.browser)}</span>
              <span className="shield-health__browser-result" title={check.detail || undefined}>
                {browserResultText(check)}
              </span>
            </li>
          ))}
        </ul>
      ) : null}
      <p id="shield-browsers-checked" className="shield-health__checked" aria-live="polite">
        {blockCheckStatusText(blockCheck)}
      </p>
    </div>
  );
}

/** Whether protection works on this computer, what is missing and how to fix it. */
export function HealthCard({
  appDetection,
  titlesVisible,
  paired,
  siteBlocking,
  siteBlockingMode,
  sensing,
  onOpenSettings,
  blockCheck,
  onCheckNow,
}: HealthCardProps) {
  const summary = healthSummary(appDetection, siteBlocking.ready);
  const missingPermissions = !appDetection || !titlesVisible;
  const desktopSupport = desktopSupportText(sensing);
  return (
    <>
      <section
        className="shield-card shield-health"
        data-healthy={summary.healthy || undefined}
        aria-labelledby="shield-health-title"
      >
        <div className="shield-health__head">
          <span className="shield-health__icon">
            <Icon name={summary.healthy ? "check" : "alert"} size={20} />
          </span>
          <div>
            <h2 id="shield-health-title">{summary.title}</h2>
            <p className="shield-health__text">{summary.text}</p>
          </div>
        </div>
        <ul className="shield-health__chips" aria-label="Protection">
          <HealthChip label="App detection" ok={appDetection} />
          <HealthChip label="Window titles" ok={titlesVisible} />
          <HealthChip label="Site blocking" ok={siteBlocking.ready === true} />
          <HealthChip label="Paired device" ok={paired === true} pending={paired === null} />
        </ul>
        {desktopSupport !== null ? <p className="shield-health__desktop">{desktopSupport}</p> : null}
        {(missingPermissions && onOpenSettings) || siteBlocking.ready === false ? (
          <div className="shield-health__actions">
            {missingPermissions && onOpenSettings ? (
              <button type="button" className="secondary" onClick={onOpenSettings}>
                Fix permissions
              </button>
            ) : null}
            <SiteBlockingSetup siteBlocking={siteBlocking} />
          </div>
        ) : null}
        <BrowserChecks blockCheck={blockCheck} onCheckNow={onCheckNow} />
      </section>
      <p className="shield-health__note" aria-live="polite">
        {healthNote(siteBlocking.note, siteBlocking.ready, siteBlockingMode)}
      </p>
    </>
  );
}
