import { liveSocketUrl, type OpenSocket } from "../companionLink";
import { testWebSocketClass } from "./testWebSocket";

export interface Registration {
  deviceId: string;
  accountId: string;
  token: string;
}

async function call(baseUrl: string, method: string, path: string, token: string | null, body?: unknown) {
  const response = await fetch(`${baseUrl}${path}`, {
    method,
    headers: { "content-type": "application/json", ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

export async function registerDevice(baseUrl: string, deviceId: string, platform: string): Promise<Registration> {
  const answer = await call(baseUrl, "POST", "/auth/device", null, { deviceId, platform, name: `Test ${platform}` });
  if (answer.status !== 201) throw new Error(`registration of ${deviceId} answered ${answer.status}`);
  return { deviceId, accountId: answer.body.accountId, token: answer.body.token };
}

/** The computer shows a code, the phone types it: the phone joins the computer's account. */
export async function pairByCode(baseUrl: string, computer: Registration, phone: Registration): Promise<void> {
  const code = await call(baseUrl, "POST", "/pair/code", computer.token);
  if (code.status !== 201) throw new Error(`pair code answered ${code.status}`);
  const claim = await call(baseUrl, "POST", "/pair/claim", phone.token, { code: code.body.code });
  if (claim.status !== 200) throw new Error(`claim answered ${claim.status}`);
  phone.accountId = claim.body.accountId;
}

/** A phone speaking the live protocol: it keeps every message and can wait for one. */
export interface ScriptedPhone {
  messages: Record<string, unknown>[];
  send(message: Record<string, unknown>): void;
  next(type: string, matches?: (message: Record<string, unknown>) => boolean): Promise<Record<string, unknown>>;
  close(): void;
}

// A phone app names the server it connects to as its origin, if any.
const jsdomSocket: OpenSocket = (url) => new (testWebSocketClass(url.replace(/^ws/, "http")))(url);

export async function connectPhone(baseUrl: string, phone: Registration, openSocket = jsdomSocket): Promise<ScriptedPhone> {
  const socket = openSocket(liveSocketUrl(baseUrl, phone.token));
  const messages: Record<string, unknown>[] = [];
  const waiters = new Set<() => void>();
  let read = 0;
  socket.onmessage = (event) => {
    messages.push(JSON.parse(String(event.data)));
    for (const waiter of [...waiters]) waiter();
  };
  const phoneLink: ScriptedPhone = {
    messages,
    send: (message) => socket.send(JSON.stringify(message)),
    next(type, matches = () => true) {
      return new Promise((resolveMessage, reject) => {
        const look = () => {
          for (let index = read; index < messages.length; index += 1) {
            const message = messages[index];
            if (message.type === type && matches(message)) {
              read = index + 1;
              waiters.delete(look);
              clearTimeout(timer);
              resolveMessage(message);
              return;
            }
          }
        };
        const timer = setTimeout(() => {
          waiters.delete(look);
          reject(new Error(`the phone got no "${type}"; it got ${JSON.stringify(messages.slice(read))}`));
        }, 5000);
        waiters.add(look);
        look();
      });
    },
    close: () => socket.close(),
  };
  await phoneLink.next("hello");
  return phoneLink;
}
