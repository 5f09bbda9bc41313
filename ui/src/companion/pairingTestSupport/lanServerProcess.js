import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
/** The test server binary: CALMORA_LAN_SERVER, else the one the native build makes next to ui/. */
export function lanServerBinary() {
    const binary = process.env.CALMORA_LAN_SERVER ?? resolve(process.cwd(), "../build/tests/lan/lan_serve_for_tests");
    if (!existsSync(binary)) {
        throw new Error(`The LAN server for tests was not found at ${binary}. Build the native tests (target lan_serve_for_tests) or set CALMORA_LAN_SERVER to its path.`);
    }
    return binary;
}
async function portWrittenBy(child, folder) {
    const portFile = join(folder, "port");
    const deadline = Date.now() + 10_000;
    while (Date.now() < deadline) {
        if (child.exitCode !== null)
            throw new Error(`The LAN server ended with code ${child.exitCode} before listening.`);
        if (existsSync(portFile))
            return Number(readFileSync(portFile, "utf8").trim());
        await new Promise((done) => setTimeout(done, 20));
    }
    throw new Error("The LAN server did not report its port within 10 s.");
}
/** Starts the real LAN server on loopback over a fresh store in a temporary folder. */
export async function startLanServer() {
    const folder = mkdtempSync(join(tmpdir(), "calmora-lan-"));
    const child = spawn(lanServerBinary(), [folder], { stdio: ["ignore", "ignore", "inherit"] });
    const ended = new Promise((done) => child.once("exit", () => done()));
    try {
        const port = await portWrittenBy(child, folder);
        return {
            port,
            baseUrl: `http://127.0.0.1:${port}`,
            async stop() {
                child.kill("SIGTERM");
                await ended;
                rmSync(folder, { recursive: true, force: true });
            },
        };
    }
    catch (error) {
        child.kill("SIGKILL");
        await ended;
        rmSync(folder, { recursive: true, force: true });
        throw error;
    }
}
