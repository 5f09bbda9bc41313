import type { SiteBlockingMode } from "../../bridge";
import { Icon } from "../icons";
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
  onOpenSettings?: () => void;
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

/** Whether protection works on this computer, what is missing and how to fix it. */
export function HealthCard({
  appDetection,
  titlesVisible,
  paired,
  siteBlocking,
  siteBlockingMode,
  onOpenSettings,
}: HealthCardProps) {
  const summary = healthSummary(appDetection, siteBlocking.ready);
  const missingPermissions = !appDetection || !titlesVisible;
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
      </section>
      <p className="shield-health__note" aria-live="polite">
        {healthNote(siteBlocking.note, siteBlocking.ready, siteBlockingMode)}
      </p>
    </>
  );
}
