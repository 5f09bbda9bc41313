#pragma once

#include <string>

namespace calmora::shell {

// The script injected into every page before its own scripts: it defines
// window.__CALMORA__ (the window label, invoke, listen, unlisten) on top of
// the "calmora" message handler.
std::string page_bridge_script(const std::string& window_label);

// The same API for WebView2, on window.chrome.webview: calls go out as
// {"id", "command", "args"}; replies come back as {"reply": id, "ok", "value"
// or "error"} and events as {"event", "payload"}.
std::string page_bridge_script_for_webview2(const std::string& window_label);

// The script that delivers one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const std::string& payload_json);

}  // namespace calmora::shell
