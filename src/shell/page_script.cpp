#include "shell/page_script.h"

#include <string_view>

#include <nlohmann/json.hpp>

namespace calmora::shell {

namespace {
// The page-side API is the same on both web views; only its channel (`send`)
// differs. WebKitGTK's message handler answers each message;
// WebView2's postMessage does not, so there each call carries an id and the
// shell posts back {reply: id, ok, value | error}, and events as {event, payload}.
constexpr const char* kBridgeTemplate = R"js((() => {
  const label = __LABEL__;
  const handlers = new Map();
  let nextId = 1;
  const message = (command, args) => ({ command: String(command), args: args === undefined ? {} : args });
  __CHANNEL__
  const host = {
    label,
    invoke(command, args) {
      return send(message(command, args));
    },
    listen(event, handler) {
      const id = nextId++;
      handlers.set(id, { event: String(event), handler });
      return id;
    },
    unlisten(id) {
      handlers.delete(id);
    },
    __deliver(event, payload) {
      for (const entry of Array.from(handlers.values())) {
        if (entry.event !== event) continue;
        try {
          entry.handler(payload);
        } catch (error) {
          console.error(error);
        }
      }
    },
  };
  Object.defineProperty(window, "__CALMORA__", { value: Object.freeze(host), enumerable: false });
})();)js";

// WebKit copies each message posted here into a JavaScript context of its own in
// the page's process, as the app's process does on its side (message_garbage.h).
// At a few small messages a second that context's collector hardly ever runs, so
// the copies grew by about a megabyte an hour in a running session. So every
// 300th message (about every 100 s in a session) ends in 1 MiB of JSON
// whitespace, enough allocation there for a collection, and the copies go with
// it. A call without arguments posts one text made once, so the page makes no
// new text for it either.
constexpr const char* kWebKitChannel = R"js(const channel = window.webkit.messageHandlers.calmora;
  const plainTexts = new Map();
  const hasNoArguments = (args) => {
    if (args === null || typeof args !== "object" || Object.getPrototypeOf(args) !== Object.prototype) return false;
    for (const key in args) if (Object.hasOwn(args, key)) return false;
    return true;
  };
  const textOf = (call) => {
    if (!hasNoArguments(call.args)) return JSON.stringify(call);
    let text = plainTexts.get(call.command);
    if (text === undefined) {
      text = JSON.stringify(call);
      if (plainTexts.size < 64) plainTexts.set(call.command, text);
    }
    return text;
  };
  let postsSinceCollection = 0;
  const withCollection = (text) => {
    if (++postsSinceCollection < 300) return text;
    postsSinceCollection = 0;
    return text + " ".repeat(1048576);
  };
  const send = (call) =>
    channel
      .postMessage(withCollection(textOf(call)))
      .then((answer) => (answer === undefined ? null : JSON.parse(answer)));)js";

// Each call stores its resolve and reject functions in pending under a new id, starting at 1. The
// reply with that id takes the entry out and settles the promise, so a second reply to the same id
// is ignored.
constexpr const char* kWebView2Channel = R"js(const channel = window.chrome.webview;
  const pending = new Map();
  let nextCall = 1;
  const send = (call) =>
    new Promise((resolve, reject) => {
      const id = nextCall++;
      pending.set(id, { resolve, reject });
      channel.postMessage(JSON.stringify({ id, ...call }));
    });
  channel.addEventListener("message", (received) => {
    const data = received.data;
    if (data === null || typeof data !== "object") return;
    if (typeof data.reply === "number") {
      const call = pending.get(data.reply);
      if (call === undefined) return;
      pending.delete(data.reply);
      if (data.ok) call.resolve(data.value === undefined ? null : data.value);
      else call.reject(String(data.error));
    } else if (typeof data.event === "string") {
      window.__CALMORA__.__deliver(data.event, data.payload === undefined ? null : data.payload);
    }
  });)js";

// Replaces the first occurrence only. The marker has to be present: when find gives npos, replace
// throws std::out_of_range.
std::string fill(std::string script, std::string_view marker, const std::string& text) {
  script.replace(script.find(marker), marker.size(), text);
  return script;
}

std::string bridge_script(const std::string& window_label, const char* channel) {
  // The channel is filled in first so that the label's own text is never searched for a marker.
  // Dumping the label as JSON adds the quotes and escapes that make it a valid script string.
  return fill(fill(kBridgeTemplate, "__CHANNEL__", channel), "__LABEL__", nlohmann::json(window_label).dump());
}
}  // namespace

std::string page_bridge_script(const std::string& window_label) { return bridge_script(window_label, kWebKitChannel); }

std::string page_bridge_script_for_webview2(const std::string& window_label) {
  return bridge_script(window_label, kWebView2Channel);
}

std::string event_delivery_script(const std::string& event, const std::string& payload_json) {
  // The event name is quoted here, but payload_json goes in as it is and must already be JSON. The
  // leading test makes the script do nothing in a page without the bridge.
  return "window.__CALMORA__ && window.__CALMORA__.__deliver(" + nlohmann::json(event).dump() + ", " + payload_json +
         ");";
}

}  // namespace calmora::shell
