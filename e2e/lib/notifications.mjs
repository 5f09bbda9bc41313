// A desktop notification server on the test's session bus (tests/shell/notifications_for_tests):
// what the app sends is read as it reaches the bus, and a click is sent back as ActionInvoked.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { resolve } from "node:path";
import { waitFor } from "./webdriver.mjs";

const server = resolve(import.meta.dirname, "../../build/tests/shell/notifications_for_tests");

export class NotificationServer {
  static async start() {
    const child = spawn(server, [], { stdio: ["pipe", "pipe", "inherit"] });
    const found = new NotificationServer(child);
    await waitFor(() => found.ready, { what: "the notification server" });
    return found;
  }

  constructor(child) {
    this.child = child;
    this.ready = false;
    /** Every Notify call so far: {id, appName, summary, body, actions, desktopEntry}. */
    this.received = [];
    createInterface({ input: child.stdout }).on("line", (line) => {
      const message = JSON.parse(line);
      if (message.ready) this.ready = true;
      else this.received.push(message);
    });
  }

  /** The first notification that `matches`, once it has arrived. */
  next(matches, what = "a notification") {
    return waitFor(() => this.received.find(matches), { what, timeoutMs: 10000 });
  }

  /** As a click on the notification: the server says that its action was invoked. */
  invoke(id, action = "default") {
    this.child.stdin.write(`invoke ${id} ${action}\n`);
  }

  stop() {
    this.child.stdin.end();
    this.child.kill();
  }
}
