import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import type { DesktopRegistrationRequest, RegisteredDesktop } from "../desktopRegistration";

export interface LanServerProcess {
  port: number;
  baseUrl: string;
  /** Registers this computer's own device the way the app's command bridge does. */
  registerDesktop(request: DesktopRegistrationRequest): Promise<RegisteredDesktop>;
  stop(): Promise<void>;
}

const running = new Map<number, LanServerProcess>();

/** The server started by startLanServer that listens on this port. */
export function lanServerOnPort(port: number): LanServerProcess {
  const server = running.get(port);
  if (!server) throw new Error(`No LAN server for tests listens on port ${port}.`);
  return server;
}

/** The test server binary: CALMORA_LAN_SERVER, else the one the native build makes next to ui/. */
export function lanServerBinary(): string {
  const binary = process.env.CALMORA_LAN_SERVER ?? resolve(process.cwd(), "../build/tests/lan/lan_serve_for_tests");
  if (!existsSync(binary)) {
    throw new Error(
      `The LAN server for tests was not found at ${binary}. Build the native tests (target lan_serve_for_tests) or set CALMORA_LAN_SERVER to its path.`,
    );
  }
  return binary;
}

async function portWrittenBy(child: ChildProcess, folder: string): Promise<number> {
  const portFile = join(folder, "port");
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`The LAN server ended with code ${child.exitCode} before listening.`);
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
export async function startLanServer(): Promise<LanServerProcess> {
  const folder = mkdtempSync(join(tmpdir(), "calmora-lan-"));
  const child = spawn(lanServerBinary(), [folder], { stdio: ["pipe", "pipe", "inherit"] });
  const ended = new Promise<void>((done) => child.once("exit", () => done()));
  const answers: ((line: string) => void)[] = [];
  createInterface({ input: child.stdout! }).on("line", (line) => answers.shift()?.(line));
  try {
    const port = await portWrittenBy(child, folder);
    const server: LanServerProcess = {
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
