// Loaded by WebKit into the app's web process, from the folder the web context names: the one place
// where the app's code runs in that process, to set what no environment variable reaches.

#include <webkit2/webkit-web-extension.h>

#include "shell/heap_scavenger.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  if (!calmora::shell::pace_heap_scavenger()) {
    g_message(
        "WebKit's allocator in the page's process keeps its own scavenger period: none that the app knows how to set");
  }
}
