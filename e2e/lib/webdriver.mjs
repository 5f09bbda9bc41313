// A small W3C WebDriver client over fetch, enough to drive the app through
// WebKitWebDriver.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function waitFor(predicate, { timeoutMs = 10000, intervalMs = 50, what = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await predicate();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await new Promise((r) => setTimeout(r, intervalMs));
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

export class Driver {
  static async start(env) {
    const port = await freePort();
    const process = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore" });
    const driver = new Driver(process, `http://127.0.0.1:${port}`);
    await waitFor(async () => (await driver.request("GET", "/status")).ready, { what: "WebKitWebDriver" });
    return driver;
  }

  constructor(process, base) {
    this.process = process;
    this.base = base;
  }

  async request(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      // Starting the app is the slowest request; nothing should take longer than this.
      signal: AbortSignal.timeout(90000),
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) {
      const error = new Error(`${value.error}: ${value.message}`);
      error.webdriver = value.error;
      throw error;
    }
    return value;
  }

  stop() {
    this.process.kill();
  }
}

export class Session {
  static async create(driver, binary, args = []) {
    const value = await driver.request("POST", "/session", {
      capabilities: {
        alwaysMatch: {
          browserName: "Calmora",
          "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
        },
      },
    });
    return new Session(driver, value.sessionId, value.capabilities);
  }

  constructor(driver, id, capabilities) {
    this.driver = driver;
    this.id = id;
    this.capabilities = capabilities;
  }

  command(method, path, body) {
    return this.driver.request(method, `/session/${this.id}${path}`, body);
  }

  execute(script, args = []) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  executeAsync(script, args = []) {
    return this.command("POST", "/execute/async", { script, args });
  }

  url() {
    return this.command("GET", "/url");
  }

  async delete() {
    try {
      await this.driver.request("DELETE", `/session/${this.id}`);
    } catch {
      // The app may already be gone.
    }
  }
}
