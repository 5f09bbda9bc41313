import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import type { DesktopRegistrationRequest, RegisteredDesktop } from "../desktopRegistration";

/** The native LAN server built for tests, serving a fresh store on a free loopback port. */
export interface TestLanServer {
  port: number;
  baseUrl: string;
  /** Registers this computer's own device the way the app's command bridge does. */
  registerDesktop(request: DesktopRegistrationRequest): Promise<RegisteredDesktop>;
  /** Ends the server at once; the promise settles once it is gone and its folder removed. */
  stop(): Promise<void>;
}

const UI_FOLDER = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
const running = new Map<number, TestLanServer>();

/** The server started by startLanServer that listens on this port. */
export function lanServerOnPort(port: number): TestLanServer {
  const server = running.get(port);
  if (!server) throw new Error(`No LAN server for tests listens on port ${port}.`);
  return server;
}

/** The test server binary: CALMORA_LAN_SERVER, else the one the native build makes next to ui/. */
export function lanServerBinary(): string {
  const binary = process.env.CALMORA_LAN_SERVER ?? resolve(UI_FOLDER, "../build/tests/lan/lan_serve_for_tests");
  if (!existsSync(binary)) {
    throw new Error(
      `The LAN server for tests was not found at ${binary}. Build the target lan_serve_for_tests, or set CALMORA_LAN_SERVER to its path.`,
    );
  }
  return binary;
}

async function portWrittenBy(child: ChildProcess, folder: string, failure: () => string): Promise<number> {
  const portFile = join(folder, "port");
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) {
      throw new Error(`The LAN server did not start: ${failure().trim() || `exit ${child.exitCode}`}`);
    }
    if (existsSync(portFile)) return Number(readFileSync(portFile, "utf8").trim());
    await new Promise((done) => setTimeout(done, 20));
  }
  throw new Error("The LAN server did not report its port within 10 s.");
}

/**
 * Starts the real LAN server on loopback over a fresh store in a temporary folder. The
 * process stands in for the app's command bridge too: a line on its input registers this
 * computer's device, and the answer comes back as a line.
 */
export async function startLanServer(): Promise<TestLanServer> {
  const folder = mkdtempSync(join(tmpdir(), "calmora-lan-"));
  const child = spawn(lanServerBinary(), [folder], { stdio: ["pipe", "pipe", "pipe"] });
  let logged = "";
  child.stderr!.on("data", (chunk) => (logged += String(chunk)));
  const ended = new Promise<void>((done) => child.once("exit", () => done()));
  const answers: ((line: string) => void)[] = [];
  createInterface({ input: child.stdout! }).on("line", (line) => answers.shift()?.(line));
  try {
    const port = await portWrittenBy(child, folder, () => logged);
    const server: TestLanServer = {
      port,
      baseUrl: `http://127.0.0.1:${port}`,
      registerDesktop(request) {
        return new Promise((resolveAnswer, reject) => {
          answers.push((line) => {
            const answer = JSON.parse(line);
            if (typeof answer.error === "string") reject(new Error(answer.error));
            else resolveAnswer(answer as RegisteredDesktop);
          });
          child.stdin!.write(`${JSON.stringify(request)}\n`);
        });
      },
      async stop() {
        running.delete(port);
        child.kill("SIGTERM");
        await ended;
        rmSync(folder, { recursive: true, force: true });
      },
    };
    running.set(port, server);
    return server;
  } catch (error) {
    child.kill("SIGKILL");
    await ended;
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
}
