// Reads and clicks the app's tray menu the way a panel does: over D-Bus, via
// the StatusNotifier watcher and the menu the indicator exports.
import { x } from "./app.mjs";
import { waitFor } from "./webdriver.mjs";

async function busPid(name) {
  const out = await x(
    "gdbus",
    "call",
    "--session",
    "--dest",
    "org.freedesktop.DBus",
    "--object-path",
    "/org/freedesktop/DBus",
    "--method",
    "org.freedesktop.DBus.GetConnectionUnixProcessID",
    name,
  );
  return Number(/uint32 (\d+)/.exec(out)?.[1]);
}

/** The bus name of the tray item registered by process `pid`. */
async function registeredOwner(pid) {
  const out = await x(
    "gdbus",
    "call",
    "--session",
    "--dest",
    "org.kde.StatusNotifierWatcher",
    "--object-path",
    "/StatusNotifierWatcher",
    "--method",
    "org.freedesktop.DBus.Properties.Get",
    "org.kde.StatusNotifierWatcher",
    "RegisteredStatusNotifierItems",
  );
  for (const [, name] of out.matchAll(/'(:[0-9.]+)/g)) {
    if ((await busPid(name).catch(() => 0)) === pid) return name;
  }
  return undefined;
}

export class TrayMenu {
  static async find(pid) {
    const owner = await waitFor(() => registeredOwner(pid), { what: "the app's tray item" });
    const tree = await x("gdbus", "introspect", "--session", "--dest", owner, "--object-path", "/", "--recurse");
    const path = /node (\/\S*) \{(?:(?!\bnode \/)[\s\S])*?interface com\.canonical\.dbusmenu/.exec(tree)?.[1];
    if (!path) throw new Error("the tray item exports no menu");
    return new TrayMenu(owner, path);
  }

  constructor(owner, path) {
    this.owner = owner;
    this.path = path;
  }

  /** [{id, label}] in menu order; separators have the label "—". */
  async entries() {
    const out = await x(
      "gdbus",
      "call",
      "--session",
      "--dest",
      this.owner,
      "--object-path",
      this.path,
      "--method",
      "com.canonical.dbusmenu.GetLayout",
      "0",
      "--",
      "-1",
      "[]",
    );
    return [...out.matchAll(/<\((\d+), \{([^}]*)\}/g)].map(([, id, props]) => ({
      id: Number(id),
      label: /'label': <'([^']*)'>/.exec(props)?.[1] ?? (/separator/.test(props) ? "—" : ""),
    }));
  }

  async click(label) {
    const entry = (await this.entries()).find((e) => e.label === label);
    if (!entry) throw new Error(`no menu entry ${label}`);
    await x(
      "gdbus",
      "call",
      "--session",
      "--dest",
      this.owner,
      "--object-path",
      this.path,
      "--method",
      "com.canonical.dbusmenu.Event",
      String(entry.id),
      "clicked",
      "<0>",
      "0",
    );
  }
}
