#include "shell/page_script.h"

#include <nlohmann/json.hpp>

namespace calmora::shell {

namespace {
constexpr const char* kBridgeTemplate = R"js((() => {
  const label = __LABEL__;
  const handlers = new Map();
  let nextId = 1;
  const channel = window.webkit.messageHandlers.calmora;
  const host = {
    label,
    invoke(command, args) {
      const message = JSON.stringify({ command: String(command), args: args === undefined ? {} : args });
      return channel.postMessage(message).then((answer) => (answer === undefined ? null : JSON.parse(answer)));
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
}  // namespace

std::string page_bridge_script(const std::string& window_label) {
  std::string script = kBridgeTemplate;
  script.replace(script.find("__LABEL__"), 9, nlohmann::json(window_label).dump());
  return script;
}

std::string event_delivery_script(const std::string& event, const std::string& payload_json) {
  return "window.__CALMORA__ && window.__CALMORA__.__deliver(" + nlohmann::json(event).dump() + ", " + payload_json +
         ");";
}

}  // namespace calmora::shell
