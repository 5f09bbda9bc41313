// The Debian package on this machine, as a user gets it: its files checked by the distribution's own
// validators, then installed with dpkg, the installed app and helper run, and removed again.
// Run by scripts/package-tests.sh (as root, on a display, with CALMORA_DEB naming the package), which
// removes the package again whatever happens here.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { after, before, describe, it } from "node:test";
import { TrayMenu } from "../../e2e/lib/tray.mjs";
import { waitFor } from "../../e2e/lib/webdriver.mjs";

const run = promisify(execFile);
const root = resolve(import.meta.dirname, "../..");
const deb = resolve(root, process.env.CALMORA_DEB ?? "");
const helper = "/usr/libexec/calmora/calmora-policy-helper";
const desktopEntry = "/usr/share/applications/app.calmora.desktop.desktop";
const pageExtension = "/usr/lib/calmora/page-extensions/libcalmora-page.so";
const browserFolders = [
  "/etc/opt/chrome/policies/managed",
  "/etc/chromium/policies/managed",
  "/etc/opt/edge/policies/managed",
  "/etc/brave/policies/managed",
];
// Firefox's policy file is shared with other policies: the helper edits it in place.
const firefoxPolicies = "/etc/firefox/policies";
const testSite = "calmora-package-test.example";

/** Runs a program; answers its exit code and output instead of throwing on a non-zero exit. */
async function runProgram(program, args, options = {}) {
  try {
    const { stdout, stderr } = await run(program, args, { maxBuffer: 16 << 20, ...options });
    return { code: 0, stdout, stderr };
  } catch (error) {
    if (typeof error.code !== "number") throw error;
    return { code: error.code, stdout: error.stdout, stderr: error.stderr };
  }
}

/** The first part of each browser folder that does not exist yet: what the suite must remove again. */
function missingFolderParts() {
  return [...browserFolders, firefoxPolicies].flatMap((folder) => {
    const parts = folder.split("/").filter(Boolean);
    for (let n = 1; n <= parts.length; n += 1) {
      const partial = `/${parts.slice(0, n).join("/")}`;
      if (!existsSync(partial)) return [partial];
    }
    return [];
  });
}

const siteBlockingSetUpHere = () => browserFolders.some((folder) => existsSync(join(folder, "calmora.json")));

describe("the Debian package", () => {
  const work = mkdtempSync(join(tmpdir(), "calmora-package-"));
  const unpacked = join(work, "unpacked");
  const configHome = join(work, "config");
  const etcLeftAlone = siteBlockingSetUpHere();
  const createdByTheSuite = missingFolderParts();
  let installedPaths = [];

  before(() => {
    assert.ok(existsSync(deb), `the package ${deb}`);
  });
  after(() => {
    if (!etcLeftAlone) {
      for (const folder of browserFolders) rmSync(join(folder, "calmora.json"), { force: true });
      for (const path of createdByTheSuite) rmSync(path, { recursive: true, force: true });
    }
    rmSync(work, { recursive: true, force: true });
  });

  it("holds the app, its helper, desktop entry, icons, metadata and polkit action, with computed dependencies", async () => {
    const listing = (await run("dpkg-deb", ["--contents", deb])).stdout;
    const expected = [
      "./usr/bin/calmora",
      "./usr/libexec/calmora/calmora-policy-helper",
      `.${pageExtension}`,
      "./usr/share/applications/app.calmora.desktop.desktop",
      "./usr/share/icons/hicolor/scalable/apps/app.calmora.desktop.svg",
      ...[16, 24, 32, 48, 64, 128, 256, 512].map(
        (size) => `./usr/share/icons/hicolor/${size}x${size}/apps/app.calmora.desktop.png`,
      ),
      "./usr/share/metainfo/app.calmora.desktop.metainfo.xml",
      "./usr/share/polkit-1/actions/app.calmora.desktop.policy",
      "./usr/share/doc/calmora/copyright",
    ];
    for (const path of expected) assert.match(listing, new RegExp(` ${path.replaceAll(".", "\\.")}$`, "m"), path);
    const depends = (await run("dpkg-deb", ["--field", deb, "Depends"])).stdout;
    for (const library of ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libglib2.0-0", "libc6", "pkexec"]) {
      assert.match(depends, new RegExp(`(^|, )${library}\\b`), `Depends: ${depends}`);
    }
    await run("dpkg-deb", ["--extract", deb, unpacked]);
    for (const size of [16, 48, 512]) {
      const png = join(unpacked, `usr/share/icons/hicolor/${size}x${size}/apps/app.calmora.desktop.png`);
      assert.match((await run("file", [png])).stdout, new RegExp(`PNG image data, ${size} x ${size}`));
    }
  });

  it("passes desktop-file-validate, appstreamcli validate --no-net and the polkit DTD", async () => {
    const share = join(unpacked, "usr/share");
    const desktop = await runProgram("desktop-file-validate", [join(share, "applications/app.calmora.desktop.desktop")]);
    assert.equal(desktop.code, 0, desktop.stdout + desktop.stderr);
    // KWin grants fake input (Ctrl+W into a blocked tab) to the program an entry names by its real path.
    const entry = readFileSync(join(share, "applications/app.calmora.desktop.desktop"), "utf8");
    assert.match(entry, /^Exec=\/usr\/bin\/calmora$/m);
    assert.match(entry, /^X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input$/m);
    const metainfo = await runProgram("appstreamcli", ["validate", "--no-net", "--pedantic",
      join(share, "metainfo/app.calmora.desktop.metainfo.xml")]);
    assert.equal(metainfo.code, 0, metainfo.stdout + metainfo.stderr);
    const policy = await runProgram("xmllint", ["--noout", "--dtdvalid", "/usr/share/polkit-1/policyconfig-1.dtd",
      join(share, "polkit-1/actions/app.calmora.desktop.policy")]);
    assert.equal(policy.code, 0, policy.stderr);
    const actions = readFileSync(join(share, "polkit-1/actions/app.calmora.desktop.policy"), "utf8");
    const action = (id) => new RegExp(`<action id="${id}">([\\s\\S]*?)</action>`).exec(actions)?.[1] ?? "";
    const setup = action("app.calmora.desktop.site-blocking-setup");
    assert.match(setup, /<message>Let Calmora block distracting sites in your browsers<\/message>/);
    assert.match(setup, /<allow_active>auth_admin_keep<\/allow_active>/);
    assert.match(setup, new RegExp(`exec.path">${helper}<[\\s\\S]*exec.argv1">setup<`));
    const write = action("app.calmora.desktop.site-blocking-write");
    assert.match(write, /<allow_active>yes<\/allow_active>/);
    assert.match(write, new RegExp(`exec.path">${helper}<[\\s\\S]*exec.argv1">write<`));
  });

  it("has no lintian errors", async () => {
    const report = await runProgram("lintian", ["--no-tag-display-limit", deb]);
    const errors = report.stdout.split("\n").filter((line) => line.startsWith("E: "));
    assert.deepEqual(errors, [], report.stdout);
  });

  it("installs with dpkg -i and prints its version from /usr/bin", async () => {
    const installed = await runProgram("dpkg", ["-i", deb]);
    assert.equal(installed.code, 0, installed.stdout + installed.stderr);
    installedPaths = (await run("dpkg", ["-L", "calmora"])).stdout.split("\n").filter(Boolean);
    assert.ok(installedPaths.includes("/usr/bin/calmora"));
    const version = await run("/usr/bin/calmora", ["--version"], { env: {} });
    assert.match(version.stdout, /^Calmora \d+\.\d+\.\d+\n$/);
    assert.ok(deb.endsWith(`calmora_${version.stdout.trim().slice("Calmora ".length)}_amd64.deb`));
  });

  it("runs the installed helper: its refusals, root's files, and Chromium refusing a site it blocked", async (t) => {
    if (etcLeftAlone) return t.skip("site blocking is set up on this machine: not touching it");
    const env = { ...process.env, CALMORA_POLICY_HELPER_UNDER_TEST: helper };
    for (const [program, filter] of [
      ["build/tests/policy_helper/policy_helper_tests", "*"],
      ["build/tests/blocker/blocker_tests", "SiteBlockingThroughHelper.*:Writers/Chromium.*/PolicyHelper"],
    ]) {
      const result = await runProgram(join(root, program), [`--gtest_filter=${filter}`], { env });
      assert.equal(result.code, 0, result.stdout + result.stderr);
      assert.doesNotMatch(result.stdout, /\[  SKIPPED \]/, "runs as root, with Chromium installed");
    }
  });

  it("starts from its desktop entry, blocks through the helper, names itself in the guard and quits from the tray", async (t) => {
    if (etcLeftAlone) return t.skip("site blocking is set up on this machine: not touching it");
    assert.equal((await runProgram(helper, ["setup"])).code, 0);
    const dataFolder = join(configHome, "app.calmora.desktop");
    mkdirSync(dataFolder, { recursive: true });
    const policy = { apps: [], domains: [testSite], endsAt: Date.now() + 3_600_000, strict: false, written: [] };
    writeFileSync(join(dataFolder, "block_policy.json"), JSON.stringify(policy));

    const exec = /^Exec=(.*)$/m.exec(readFileSync(desktopEntry, "utf8"))[1].split(" ").filter((word) => !word.startsWith("%"));
    const app = spawn(exec[0], exec.slice(1), { env: { ...process.env, XDG_CONFIG_HOME: configHome }, stdio: "ignore" });
    const exited = new Promise((done) => app.once("exit", (code) => done(code)));
    try {
      await waitFor(async () => (await run("readlink", [`/proc/${app.pid}/exe`])).stdout.trim() === "/usr/bin/calmora", {
        what: "the installed program",
      });
      const mainWindow = ["search", "--onlyvisible", "--pid", String(app.pid), "--name", "^Calmora$"];
      await waitFor(async () => (await runProgram("xdotool", mainWindow)).code === 0, {
        timeoutMs: 30000,
        what: "the main window",
      });
      // The window shows before its web process has started and loaded the page extension.
      await waitFor(
        async () => {
          const webProcesses = (await run("pgrep", ["-P", String(app.pid), "-x", "WebKitWebProces"])).stdout.split("\n").filter(Boolean);
          return webProcesses.some((pid) => readFileSync(`/proc/${pid}/maps`, "utf8").includes(pageExtension));
        },
        { timeoutMs: 30000, what: "the page extension loaded in the web process" },
      );
      // Restoring the stored block wrote the site through the helper and installed the guard.
      for (const folder of browserFolders) {
        const file = join(folder, "calmora.json");
        assert.equal(readFileSync(file, "utf8"), JSON.stringify({ URLBlocklist: [testSite] }), file);
        assert.equal(statSync(file).uid, 0);
        assert.equal(statSync(file).mode & 0o777, 0o644);
      }
      const service = readFileSync(join(configHome, "systemd/user/calmora-guard.service"), "utf8");
      assert.match(service, /^ExecStart="\/usr\/bin\/calmora" --cleanup$/m);

      const menu = await TrayMenu.find(app.pid);
      await menu.click("Quit Calmora");
      assert.equal(await exited, 0);
    } finally {
      app.kill();
    }
  });

  it("lifts an ended block with calmora --cleanup from /usr/bin", async (t) => {
    if (etcLeftAlone) return t.skip("site blocking is set up on this machine: not touching it");
    const policyFile = join(configHome, "app.calmora.desktop", "block_policy.json");
    const stored = JSON.parse(readFileSync(policyFile, "utf8"));
    writeFileSync(policyFile, JSON.stringify({ ...stored, endsAt: Date.now() - 1000 }));
    const cleanup = await runProgram("/usr/bin/calmora", ["--cleanup"], { env: { ...process.env, XDG_CONFIG_HOME: configHome } });
    assert.equal(cleanup.code, 0, cleanup.stderr);
    assert.equal(existsSync(policyFile), false);
    assert.equal(existsSync(join(configHome, "systemd/user/calmora-guard.service")), false);
    for (const folder of browserFolders) assert.equal(readFileSync(join(folder, "calmora.json"), "utf8"), '{"URLBlocklist":[]}');
  });

  it("removes with dpkg -r, leaving none of its files and no block list behind", async () => {
    assert.ok(installedPaths.length > 0, "installed before");
    const removed = await runProgram("dpkg", ["-r", "calmora"]);
    assert.equal(removed.code, 0, removed.stdout + removed.stderr);
    const left = installedPaths.filter((path) => existsSync(path) && !statSync(path).isDirectory());
    assert.deepEqual(left, []);
    for (const folder of ["/usr/libexec/calmora", "/usr/share/doc/calmora"]) assert.equal(existsSync(folder), false, folder);
    if (!etcLeftAlone) {
      for (const folder of browserFolders) assert.equal(existsSync(join(folder, "calmora.json")), false, folder);
    }
    assert.notEqual((await runProgram("dpkg", ["--status", "calmora"])).code, 0, "no trace of the package is left in dpkg");
  });
});
