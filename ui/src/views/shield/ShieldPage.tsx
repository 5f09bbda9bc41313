import { useState } from "react";
import { detectionLevel } from "../../controller/detectionLevel";
import { isEnvironment, type Environment } from "../../rules/environments";
import { isActive } from "../../session/sessionState";
import { blockCounts } from "../blockCounts";
import { showToast } from "../toasts";
import { useEngine, useSnapshot } from "../useController";
import { EditorCard } from "./EditorCard";
import { withAllowOnly } from "./editorAccess";
import { EnvironmentTabs } from "./EnvironmentTabs";
import { HealthCard } from "./HealthCard";
import { ScheduleCards } from "./ScheduleCards";
import { useSiteBlocking } from "./SiteBlockingSetup";
import { usePairedPhone } from "./usePairedPhone";
import "./shield.css";

interface ShieldPageProps {
  shown: boolean;
  /** Opens the settings, where permissions are fixed; without it the health card offers no such button. */
  onOpenSettings?: () => void;
}

function notSaved(): void {
  showToast("That change to the rules was not saved. Try again.", "alert");
}

function ShieldContent({ onOpenSettings }: Omit<ShieldPageProps, "shown">) {
  const engine = useEngine();
  const { state, rules, prefs, permissions, locked, storage, blockCheck } = useSnapshot();
  const paired = usePairedPhone(storage);
  const liveEnvironment: Environment | null = isActive(state) && isEnvironment(state.environment) ? state.environment : null;
  const [selected, setSelected] = useState<Environment>(liveEnvironment ?? "deep");
  const siteBlocking = useSiteBlocking();
  const level = detectionLevel(permissions);
  const appDetection = level !== "none";
  const titlesVisible = level === "app-and-title";
  const allowOnly = prefs.allowOnlyModes.includes(selected);

  return (
    <div className="shield">
      <header className="shield__header">
        <h1>Shield</h1>
        <p className="shield__subtitle">Choose what goes quiet. Calmora keeps it quiet on every device you pair.</p>
      </header>
      <ScheduleCards />
      <div className="shield__rules">
        <EnvironmentTabs
          selected={selected}
          liveEnvironment={liveEnvironment}
          counts={blockCounts(rules)}
          onSelect={setSelected}
        />
        <EditorCard
          key={selected}
          environment={selected}
          rules={rules}
          allowOnly={allowOnly}
          liveEnvironment={liveEnvironment}
          locked={locked}
          titlesVisible={titlesVisible}
          onAdd={(kind, pattern) =>
            engine.addRule(selected, kind, pattern).catch((error: unknown) => {
              notSaved();
              throw error;
            })
          }
          onRemove={(id) => void engine.removeRule(id).catch(notSaved)}
          onAllowOnly={(on) => {
            const modes = engine.snapshot.get().prefs.allowOnlyModes;
            engine.updatePrefs({ allowOnlyModes: withAllowOnly(modes, selected, on) });
          }}
        />
      </div>
      <HealthCard
        appDetection={appDetection}
        titlesVisible={titlesVisible}
        paired={paired}
        siteBlocking={siteBlocking}
        siteBlockingMode={permissions.siteBlockingMode}
        sensing={permissions.sensing}
        onOpenSettings={onOpenSettings}
        blockCheck={blockCheck}
        onCheckNow={() => engine.checkBlocks()}
      />
    </div>
  );
}

/**
 * The Shield page: the week's schedule, the rules of each focus mode and the health of protection.
 * Its content starts afresh each time the page is shown.
 */
export function ShieldPage({ shown, onOpenSettings }: ShieldPageProps) {
  return (
    <section className="shield-page" aria-label="Shield" hidden={!shown}>
      {shown ? <ShieldContent onOpenSettings={onOpenSettings} /> : null}
    </section>
  );
}
