import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { messageFor } from "../../companion/messages";
import { checkFirewall, firewallStatusOf, runPairing, type FirewallStatus, type ShownCode } from "../../companion/pairing";
import {
  codeDisplay,
  connectionStatusLine,
  FIREWALL_ALLOWED_TEXT,
  FIREWALL_BANNER_HINT,
  firewallAllowFailureText,
  firewallBannerLead,
  lastSeenLabel,
  otherDevices,
  pairedMessage,
  platformLabel,
  secondsLeft,
} from "../../companion/pairingLabels";
import { listDevices, unpairDevice, type DeviceView } from "../../companion/requests";
import { announceSyncSettingsChanged, onDevicesChanged } from "../../companion/linkNotices";
import { isSynced, writeSyncSettings } from "../../companion/syncSettings";
import { lanHttpClient, type LanHttpClient } from "../../companion/lanHttpClient";
import type { KeyValueStore } from "../../session/store/repositories";
import { Dialog } from "../Dialog";
import { Icon } from "../icons";
import { usePolling, type Poll } from "../usePolling";
import { shellPhoneScreensSide, type PhoneScreensSide } from "./pairingSide";
import { useSyncSettings } from "./useSyncSettings";
import "./phone.css";
import { messageOf } from "../../messageOf";

export const CODE_TICK_MS = 1000;
export const DEVICE_POLL_MS = 2000;
export const FIREWALL_POLL_MS = 8000;

/** Sensing for sessions another device runs, as the companion link offers it. */
export interface SensingSwitch {
  enabled: boolean;
  setEnabled(flag: boolean): void;
}

export interface ConnectPhoneCardProps {
  storage: KeyValueStore;
  deviceId: string;
  sensing: SensingSwitch | null;
  side?: PhoneScreensSide;
  now?: () => number;
}

const PAIRING_STEPS = [
  "Install the Calmora app on the phone. If Google Play Protect warns about it, tap More details, then Install anyway. The app is not on the Play Store yet, so Play Protect does not know it.",
  "Put the phone on the same Wi-Fi as this computer.",
  "Press Pair a phone. If the firewall stops the phone, press Allow phone connections and enter your password.",
  "On the phone, open Settings, then Sync & privacy, and tap Find my computer.",
  "Press Allow when this computer asks. Nothing to type.",
];

const UNPAIRED_TEXT = "Unpaired. Your sessions on both devices are still there.";

async function devicesOf(client: LanHttpClient | null) {
  return client ? listDevices(client) : { ok: true as const, devices: [] as DeviceView[], serverNowUtc: "" };
}

/** The paired phones, the pairing code and the firewall, for onboarding and settings. */
export function ConnectPhoneCard({ storage, deviceId, sensing, side: givenSide, now = Date.now }: ConnectPhoneCardProps) {
  const side = useRef(givenSide ?? shellPhoneScreensSide()).current;
  const settings = useSyncSettings(storage);
  const loaded = settings !== null;
  const synced = settings !== null && isSynced(settings);
  const baseUrl = settings?.baseUrl ?? "";
  const token = settings?.deviceToken ?? null;
  const client = useMemo(() => (synced ? lanHttpClient(baseUrl, token) : null), [synced, baseUrl, token]);
  const [devices, setDevices] = useState<DeviceView[]>([]);
  const [shown, setShown] = useState<ShownCode | null>(null);
  const [nowMs, setNowMs] = useState(now);
  const [firewall, setFirewall] = useState<FirewallStatus | null>(null);
  const [firewallNote, setFirewallNote] = useState<string | null>(null);
  const [allowing, setAllowing] = useState(false);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<DeviceView | null>(null);
  const [graceText, setGraceText] = useState<string | null>(null);
  const clock = useRef(now);
  clock.current = now;

  const refreshDevices = useCallback(async () => {
    if (!loaded) return;
    const read = await devicesOf(client);
    setNowMs(clock.current());
    if (read.ok) setDevices(read.devices);
    // This computer's server runs only while phones are paired, so not reaching it just means none are.
    else if (read.error === "offline") setDevices([]);
    else setMessage(messageFor(read.error, read.detail));
  }, [loaded, client]);

  useEffect(() => {
    void refreshDevices();
  }, [refreshDevices]);

  useEffect(
    () =>
      onDevicesChanged(() => {
        setShown(null);
        void refreshDevices();
      }),
    [refreshDevices],
  );

  useEffect(() => {
    if (!shown) return;
    const timer = setInterval(() => setNowMs(clock.current()), CODE_TICK_MS);
    return () => clearInterval(timer);
  }, [shown]);

  // While a code is shown: the phone that joins with it ends the pairing.
  const pollDevices = useMemo<Poll | null>(() => {
    if (!shown) return null;
    return async (isCurrent) => {
      const read = await devicesOf(client);
      if (!isCurrent() || !read.ok) return;
      setDevices(read.devices);
      const joined = otherDevices(read.devices).find((device) => !shown.knownDeviceIds.includes(device.id));
      if (joined) {
        setShown(null);
        setMessage(pairedMessage(joined.name || "your phone"));
      }
    };
  }, [shown, client]);
  usePolling(pollDevices, DEVICE_POLL_MS);

  // While a code is shown behind a firewall that stops phones: the banner goes once phones are let in.
  const watchFirewall = shown !== null && firewall !== null && firewall !== "allowed";
  const pollFirewall = useMemo<Poll | null>(() => {
    if (!watchFirewall) return null;
    return async (isCurrent) => {
      const status = await checkFirewall(side.firewallStatus);
      if (isCurrent()) setFirewall(status);
    };
  }, [watchFirewall, side]);
  usePolling(pollFirewall, FIREWALL_POLL_MS);

  useEffect(() => {
    if (settings) setGraceText(String(settings.graceLifts));
  }, [settings]);

  const pair = async () => {
    setBusy(true);
    setMessage(null);
    const outcome = await runPairing(storage, deviceId, side);
    setBusy(false);
    if (!outcome.ok) {
      setMessage(outcome.message);
      return;
    }
    setNowMs(clock.current());
    setFirewallNote(null);
    setFirewall(outcome.firewall);
    setShown(outcome.shown);
  };

  const allowPhoneConnections = async () => {
    setAllowing(true);
    try {
      const status = firewallStatusOf(await side.firewallAllow());
      setFirewall(status);
      setFirewallNote(status === "allowed" ? FIREWALL_ALLOWED_TEXT : null);
    } catch (error) {
      setFirewallNote(firewallAllowFailureText(messageOf(error)));
    } finally {
      setAllowing(false);
    }
  };

  const unpair = async (device: DeviceView) => {
    if (!client) return;
    setBusy(true);
    const result = await unpairDevice(client, device.id);
    setBusy(false);
    if (!result.ok) {
      setMessage(messageFor(result.error, result.detail));
      return;
    }
    await refreshDevices();
    setMessage(UNPAIRED_TEXT);
  };

  const changeGrace = (text: string) => {
    setGraceText(text);
    const value = Number(text);
    if (text.trim() === "" || !Number.isFinite(value)) return;
    void writeSyncSettings(storage, { graceLifts: value }).then((written) => {
      setGraceText(String(written.graceLifts));
      // The running link and the session settings read the forgiven count from the settings.
      announceSyncSettingsChanged();
    });
  };

  const others = otherDevices(devices);
  const left = shown ? secondsLeft(shown.expiresAtUtc, nowMs) : 0;
  const codeLive = shown !== null && left > 0;

  return (
    <section className="phone-card" aria-labelledby="phone-card-title">
      <header className="phone-card__header">
        <Icon name="phone" size={20} />
        <div>
          <h3 id="phone-card-title">Connect your phone</h3>
          <p className="phone-card__status">{connectionStatusLine(others)}</p>
        </div>
      </header>

      {others.length > 0 ? (
        <ul className="phone-card__devices" aria-label="Paired devices">
          {others.map((device) => {
            const seen = lastSeenLabel(device.lastSeenAtUtc, nowMs);
            return (
              <li key={device.id} className="phone-card__device">
                <div>
                  <div className="phone-card__device-name">{device.name}</div>
                  <div className="phone-card__device-meta">
                    {platformLabel(device.platform)}
                    {seen ? ` · ${seen}` : ""}
                  </div>
                </div>
                <button type="button" className="secondary" disabled={busy} onClick={() => setConfirming(device)}>
                  Unpair
                </button>
              </li>
            );
          })}
        </ul>
      ) : null}

      <div className="phone-card__group">
        <h4>{others.length > 0 ? "Connect another phone" : "Pair a phone"}</h4>
        <p>
          Connecting the Calmora phone app lets a session here count each time you pick up your phone. No account and no internet
          are needed.
        </p>
        <ol className="phone-card__steps">
          {PAIRING_STEPS.map((step) => (
            <li key={step}>{step}</li>
          ))}
        </ol>
        <button type="button" className="primary" disabled={busy} onClick={() => void pair()}>
          {codeLive ? "New code" : "Pair a phone"}
        </button>
      </div>

      {shown ? (
        <div className="phone-card__pairing">
          {codeLive ? (
            <p>
              Ready. Tap Find my computer on the phone. If it cannot find this computer, type the address and code below instead.
            </p>
          ) : null}
          <dl className="phone-card__code-box">
            <div>
              <dt>Computer address</dt>
              <dd className="phone-card__address">{shown.address ?? "No network"}</dd>
            </div>
            <div>
              <dt>Pairing code</dt>
              <dd className="phone-card__code" data-testid="pairing-code">
                {codeDisplay(shown.code)}
              </dd>
              <dd className="phone-card__expiry">{codeLive ? `Works for ${left}s more` : "Expired. Press New code."}</dd>
            </div>
          </dl>
          <p className="phone-card__waiting">
            {shown.address
              ? "Waiting for the phone…"
              : "This computer is not on a network. Connect it to the same Wi-Fi as your phone, then press New code."}
          </p>
          {firewall !== null && firewall !== "allowed" ? (
            <div className="phone-card__firewall" role="alert">
              <Icon name="alert" size={18} />
              <div>
                <p>
                  {firewallBannerLead(firewall)} {FIREWALL_BANNER_HINT}
                </p>
                <button
                  type="button"
                  className="secondary"
                  disabled={busy || allowing}
                  onClick={() => void allowPhoneConnections()}
                >
                  Allow phone connections
                </button>
              </div>
            </div>
          ) : null}
          {firewallNote ? <p className="phone-card__note">{firewallNote}</p> : null}
        </div>
      ) : null}

      {others.length > 0 ? (
        <div className="phone-card__group">
          <h4>This machine as a sensor</h4>
          <label className="phone-card__switch">
            <input
              type="checkbox"
              role="switch"
              checked={sensing?.enabled ?? settings?.senseForPairedDevices ?? false}
              disabled={!sensing}
              onChange={(event) => sensing?.setEnabled(event.target.checked)}
            />
            <span>
              <span className="phone-card__switch-label">Watch for me sitting down here during a session on another device</span>
              <span className="phone-card__hint">
                Off by default. With it on, coming back to this machine during a session your phone is running is recorded as an
                interruption of that session. Only the times are sent; never what was on screen.
              </span>
            </span>
          </label>
          <label className="phone-card__grace">
            <span className="phone-card__switch-label">Interruptions forgiven per session</span>
            <input
              type="number"
              min={0}
              max={5}
              step={1}
              value={graceText ?? ""}
              onChange={(event) => changeGrace(event.target.value)}
            />
            <span className="phone-card__hint">
              Zero by default. A forgiven interruption is still recorded and still shown — it just does not cost the score.
            </span>
          </label>
        </div>
      ) : null}

      {message ? (
        <p className="phone-card__message" role="status">
          {message}
        </p>
      ) : null}

      {confirming ? (
        <Dialog role="alertdialog" labelledBy="unpair-title" describedBy="unpair-text" onDismiss={() => setConfirming(null)}>
          {(close) => (
            <>
              <h2 id="unpair-title">Unpair {confirming.name}?</h2>
              <p id="unpair-text">
                This device will stop sharing sessions immediately. Sessions already recorded stay where they are — on this device
                and in your history.
              </p>
              <div className="dialog__actions">
                <button type="button" className="secondary" data-autofocus onClick={close}>
                  Cancel
                </button>
                <button
                  type="button"
                  className="primary"
                  onClick={() => {
                    const device = confirming;
                    close();
                    void unpair(device);
                  }}
                >
                  Unpair
                </button>
              </div>
            </>
          )}
        </Dialog>
      ) : null}
    </section>
  );
}
