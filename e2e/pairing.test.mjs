// Pairing a phone in the real application: the Connect-your-phone card in Settings shows a
// six-digit code, a scripted phone on loopback joins with it, a second phone is allowed from the
// join-request dialog, the devices list follows, and unpairing works.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { App } from "./lib/app.mjs";
import { waitFor } from "./lib/webdriver.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

/** A phone app as the LAN protocol sees it. */
class Phone {
  constructor(baseUrl, deviceId, name) {
    Object.assign(this, { baseUrl, deviceId, name, token: "" });
  }

  async call(method, path, body) {
    const response = await fetch(`${this.baseUrl}${path}`, {
      method,
      headers: { "content-type": "application/json", ...(this.token ? { authorization: `Bearer ${this.token}` } : {}) },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    return { status: response.status, body: text ? JSON.parse(text) : null };
  }

  async register() {
    const answer = await this.call("POST", "/auth/device", { deviceId: this.deviceId, platform: "android", name: this.name });
    assert.equal(answer.status, 201);
    this.token = answer.body.token;
    return this;
  }
}

function pageText(app, css) {
  return app.session.execute("const e = document.querySelector(arguments[0]); return e ? e.textContent : null;", [css]);
}

/** Clicks the enabled button with this text, inside the element matching `within` when given. */
async function clickButton(app, label, within = "body") {
  await waitFor(
    () =>
      app.session.execute(
        `const scope = [...document.querySelectorAll(arguments[1])].at(-1);
         const button = scope && [...scope.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled);
         document.querySelector("[data-e2e-target]")?.removeAttribute("data-e2e-target");
         if (!button) return false;
         button.setAttribute("data-e2e-target", "");
         return true;`,
        [label, within],
      ),
    { what: `the button "${label}"` },
  );
  const found = await app.session.command("POST", "/element", { using: "css selector", value: "[data-e2e-target]" });
  await app.session.command("POST", `/element/${found[ELEMENT]}/click`, {});
}

const waitForText = (app, css, expected, what) =>
  waitFor(
    async () => {
      const text = await pageText(app, css);
      return typeof expected === "string" ? text === expected : expected.test(text ?? "");
    },
    { what },
  );

async function openPhoneCard(app) {
  await waitFor(
    () => app.session.execute("return !!document.querySelector(\"button[aria-label='Settings']:not([disabled])\");"),
    {
      what: "the settings button",
    },
  );
  const found = await app.session.command("POST", "/element", {
    using: "css selector",
    value: "button[aria-label='Settings']",
  });
  await app.session.command("POST", `/element/${found[ELEMENT]}/click`, {});
  await waitFor(() => app.session.execute("return !!document.querySelector('.phone-card');"), {
    what: "the Connect your phone card",
  });
}

describe("pairing a phone in the real app", () => {
  let app;
  let baseUrl;
  const first = { phone: null };

  before(async () => {
    app = await App.launch();
    await app.skipIntroduction();
    await openPhoneCard(app);
  });

  after(async () => {
    await app?.close();
  });

  it("shows a six-digit code that a phone joins with", async () => {
    assert.equal(
      await pageText(app, ".phone-card__status"),
      "Optional. No phone is connected, and everything stays on this computer.",
    );
    await clickButton(app, "Pair a phone", ".phone-card");
    await waitForText(app, "[data-testid='pairing-code']", /^\d{3} \d{3}$/, "the pairing code");
    assert.match(await pageText(app, ".phone-card__expiry"), /^Works for 1[12]\ds more$/);

    const started = await app.invoke("lan_start", {});
    assert.ok(started.ok, started.error);
    baseUrl = `http://127.0.0.1:${started.value.port}`;
    first.phone = await new Phone(baseUrl, "phone-e2e-00000001", "Pixel e2e").register();
    const code = (await pageText(app, "[data-testid='pairing-code']")).replace(" ", "");
    const claimed = await first.phone.call("POST", "/pair/claim", { code });
    assert.equal(claimed.status, 200);

    await waitForText(
      app,
      ".phone-card__message",
      "Paired with Pixel e2e. A session you start here now counts each time you pick up that phone.",
      "the paired message",
    );
    assert.equal(await pageText(app, ".phone-card__status"), "Connected to Pixel e2e.");
    assert.equal(await pageText(app, ".phone-card__device-meta"), "Android · Active now");
  });

  it("lists a phone allowed from the join-request dialog", async () => {
    const second = await new Phone(baseUrl, "phone-e2e-00000002", "Second phone").register();
    const asked = await second.call("POST", "/pair/request");
    assert.equal(asked.status, 201);

    await waitForText(app, "#join-request-title", "Second phone wants to connect", "the join-request dialog");
    await clickButton(app, "Allow", "[role='alertdialog']");
    await waitForText(app, ".phone-card__status", "Connected to 2 phones.", "both phones in the card");
    const polled = await second.call("GET", `/pair/request/${asked.body.requestId}`);
    assert.equal(polled.body.status, "approved");
  });

  it("unpairs a phone after confirmation", async () => {
    await app.session.execute(
      `const row = [...document.querySelectorAll(".phone-card__device")].find((r) => r.textContent.includes("Pixel e2e"));
       row.setAttribute("data-e2e-row", "");`,
    );
    await clickButton(app, "Unpair", "[data-e2e-row]");
    await waitForText(app, "#unpair-title", "Unpair Pixel e2e?", "the unpair confirmation");
    await clickButton(app, "Unpair", "[role='alertdialog']");
    await waitForText(
      app,
      ".phone-card__message",
      "Unpaired. Your sessions on both devices are still there.",
      "the unpaired message",
    );
    assert.equal(await pageText(app, ".phone-card__status"), "Connected to Second phone.");
    assert.equal((await first.phone.call("GET", "/auth/device")).status, 401);
  });
});
