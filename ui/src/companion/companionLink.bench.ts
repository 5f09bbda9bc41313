// @vitest-environment node
// The companion link against the real LAN server: how fast a phone's command reaches the local
// session, and what one simulated hour of heartbeats costs in time and memory.
// Run: cd ui && NODE_OPTIONS=--expose-gc npx vitest bench --run src/companion
import { bench, describe } from "vitest";
import { fakeNativeSide } from "../controller/fakeNativeSide";
import type { PageSide } from "../controller/pageSide";
import { createSessionController, type SessionController } from "../controller/sessionController";
import { DEVICE_ID_KEY } from "../session/deviceId";
import { DEFAULT_PREFS, PREFS_KEY } from "../session/prefs";
import { openLocalStoreWith } from "../session/store/localStore";
import type { CompanionEnvironment } from "./companionHook";
import { writeSyncSettings } from "./syncSettings";
import { startLanServer, type TestLanServer } from "./testSupport/lanServer";
import { connectPhone, pairByCode, registerDevice, type ScriptedPhone } from "./testSupport/scriptedPhone";
import { testWebSocketClass } from "./testSupport/testWebSocket";

const TestWebSocket = testWebSocketClass();
const LINK_LOOP_MS = 2000;

interface Rig {
  server: TestLanServer;
  phone: ScriptedPhone;
  controller: SessionController;
  /** One pass of the link's loop after moving the simulated clock by `ms`. */
  advance(ms: number): Promise<void>;
  sessionId(): string;
}

async function rig(): Promise<Rig> {
  const server = await startLanServer();
  let nowMs = Date.now();
  let loop: (() => void) | null = null;
  const environment: CompanionEnvironment = {
    now: () => nowMs,
    every(_ms, action) {
      loop = action;
      return () => (loop = null);
    },
    openSocket: (url) => new TestWebSocket(url),
    idleSeconds: async () => 0,
    onSettingsChanged: () => () => {},
  };
  const page: PageSide = {
    localStorage: null,
    systemScheme: () => "dark",
    onSystemSchemeChange: () => () => {},
    applyAppearance: () => {},
    chime: () => {},
    now: () => nowMs,
  };
  const computer = await registerDevice(server.baseUrl, "desktop-bench", "linux");
  const phoneDevice = await registerDevice(server.baseUrl, "phone-bench", "ios");
  await pairByCode(server.baseUrl, computer, phoneDevice);
  const store = await openLocalStoreWith(null);
  await store.storage.setItem(DEVICE_ID_KEY, computer.deviceId);
  await store.storage.setItem(PREFS_KEY, JSON.stringify({ ...DEFAULT_PREFS, introSeen: true }));
  await writeSyncSettings(store.storage, {
    mode: "synced",
    baseUrl: server.baseUrl,
    deviceToken: computer.token,
    accountId: computer.accountId,
    deviceId: computer.deviceId,
  });
  const controller = createSessionController(fakeNativeSide(), async () => store, page, environment);
  await until(controller, () => controller.snapshot.get().sentinel.connected);
  const phone = await connectPhone(server.baseUrl, phoneDevice);
  controller.start(180, "deep", null);
  await phone.next("session_started");
  return {
    server,
    phone,
    controller,
    async advance(ms) {
      nowMs += ms;
      loop?.();
      await new Promise((settled) => setTimeout(settled, 0));
    },
    sessionId: () => controller.snapshot.get().state.id as string,
  };
}

/** Resolves once `done` holds, checked on every change of the controller's snapshot. */
function until(controller: SessionController, done: () => boolean): Promise<void> {
  return new Promise((resolve) => {
    if (done()) return resolve();
    const stop = controller.snapshot.subscribe(() => {
      if (!done()) return;
      stop();
      resolve();
    });
  });
}

function stop(current: Rig | null): void {
  current?.controller.dispose();
  current?.phone.close();
  current?.server.stop();
}

/** One rig per benchmark, made on its first run and stopped after its measured runs. */
function shared(): { get(): Promise<Rig>; stopAfterRun(task: unknown, mode?: string): void } {
  let made: Promise<Rig> | null = null;
  return {
    get: () => (made ??= rig()),
    stopAfterRun(_task, mode) {
      if (mode === "run") void made?.then(stop);
    },
  };
}

describe("a phone's command to the local session", () => {
  const current = shared();
  bench(
    "session_command (pause or resume) until the local state changed",
    async () => {
      const { controller, phone, sessionId } = await current.get();
      const running = controller.snapshot.get().state.lifecycle === "running";
      const changed = until(controller, () => controller.snapshot.get().state.lifecycle === (running ? "paused" : "running"));
      phone.send({ type: "session_command", sessionId: sessionId(), command: running ? "pause" : "resume" });
      await changed;
    },
    { iterations: 300, warmupIterations: 20, teardown: current.stopAfterRun },
  );
});

describe("one simulated hour of the live link", () => {
  const current = shared();
  const heapAfterHour: number[] = [];
  bench(
    "1,800 link loop passes (2 s apart) with heartbeats every 5 s",
    async () => {
      const { advance, phone } = await current.get();
      for (let pass = 0; pass < 3_600_000 / LINK_LOOP_MS; pass += 1) await advance(LINK_LOOP_MS);
      // The scripted phone keeps every frame it receives; that is the bench's memory, not the link's.
      phone.messages.length = 0;
      globalThis.gc?.();
      heapAfterHour.push(process.memoryUsage().heapUsed);
    },
    {
      iterations: 8,
      warmupIterations: 1,
      teardown(task, mode) {
        current.stopAfterRun(task, mode);
        if (mode !== "run") return;
        const megabytes = heapAfterHour.map((bytes) => (bytes / 1_048_576).toFixed(1));
        console.log(
          `heap after each simulated hour (MB${globalThis.gc ? "" : ", without --expose-gc"}): ${megabytes.join(", ")}`,
        );
      },
    },
  );
});
