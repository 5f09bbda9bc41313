import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
const UI_FOLDER = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
export function lanServerBinary() {
    const path = process.env.CALMORA_LAN_SERVER ?? resolve(UI_FOLDER, "../build/tests/lan/lan_serve_for_tests");
    if (!existsSync(path)) {
        throw new Error(`The LAN server for tests was not found at ${path}. Build the target lan_serve_for_tests, or set CALMORA_LAN_SERVER to its path.`);
    }
    return path;
}
export async function startLanServer() {
    const binary = lanServerBinary();
    const folder = mkdtempSync(join(tmpdir(), "calmora-lan-"));
    const child = spawn(binary, [folder], { stdio: ["ignore", "ignore", "pipe"] });
    let failure = "";
    child.stderr?.on("data", (chunk) => (failure += String(chunk)));
    const portFile = join(folder, "port");
    for (let waited = 0; !existsSync(portFile); waited += 20) {
        if (child.exitCode !== null || waited > 10_000) {
            child.kill();
            rmSync(folder, { recursive: true, force: true });
            throw new Error(`The LAN server did not start: ${failure.trim() || `exit ${child.exitCode}`}`);
        }
        await new Promise((done) => setTimeout(done, 20));
    }
    const port = Number(readFileSync(portFile, "utf8").trim());
    return {
        baseUrl: `http://127.0.0.1:${port}`,
        stop() {
            child.kill();
            rmSync(folder, { recursive: true, force: true });
        },
    };
}
