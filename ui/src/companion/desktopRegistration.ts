import { callNative, PAIRING_OUTSIDE_SHELL } from "../bridge/desktop";
import type { LanResult, Registration } from "./requests";
import { messageOf } from "../messageOf";

export const DESKTOP_DEVICE_NAME = "Calmora on desktop";

/** What the native side needs to register this computer's own device with its LAN server. */
export interface DesktopRegistrationRequest {
  deviceId: string;
  platform: string;
  name: string;
  /** The token the app holds, if any: it stays in force while the server still knows it. */
  deviceToken: string | null;
}

export interface RegisteredDesktop {
  deviceId: string;
  accountId: string;
  token: string;
}

/** Registers this computer's own device; rejects with the failure's text. */
export type RegisterDesktop = (request: DesktopRegistrationRequest) => Promise<RegisteredDesktop>;

/**
 * The app's own way in: the command bridge, which no other program on this computer can use,
 * unlike the LAN server's loopback address.
 */
export const registerThroughShell: RegisterDesktop = async (request) => {
  const answer = await callNative<RegisteredDesktop>("lan_register_desktop", { ...request });
  if (answer === null) throw new Error(PAIRING_OUTSIDE_SHELL);
  return answer;
};

/** The platform this computer registers as, read from the web view's user agent. */
export function platformFromUserAgent(userAgent: string): "macos" | "windows" | "linux" {
  const lower = userAgent.toLowerCase();
  if (lower.includes("mac")) return "macos";
  if (lower.includes("win")) return "windows";
  return "linux";
}

/** Registers this computer, keeping the held token when the server still knows it; a failure comes back as a value. */
export async function registerThisComputer(
  register: RegisterDesktop,
  deviceId: string,
  userAgent: string,
  heldToken: string | null,
): Promise<LanResult<Registration>> {
  try {
    const answer = await register({
      deviceId,
      platform: platformFromUserAgent(userAgent),
      name: DESKTOP_DEVICE_NAME,
      deviceToken: heldToken,
    });
    return { ok: true, deviceToken: answer.token, accountId: answer.accountId, deviceId: answer.deviceId };
  } catch (error) {
    return {
      ok: false,
      status: 0,
      error: "registration_failed",
      detail: messageOf(error),
    };
  }
}
