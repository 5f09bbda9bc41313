#include "shell/immediate_tasks.h"

namespace calmora::shell {

namespace {
// One message per task, so that a task that throws leaves the next ones to run; messages that
// another window sends, or with other data, are left alone.
constexpr const char* kImmediateTaskScript = R"js((() => {
  if (typeof window.setImmediate === "function") return;
  const marker = "calmora:immediate-task";
  const tasks = [];
  window.addEventListener("message", (event) => {
    if (event.source !== window || event.data !== marker) return;
    event.stopImmediatePropagation();
    const task = tasks.shift();
    if (task !== undefined) task();
  });
  Object.defineProperty(window, "setImmediate", {
    value: (callback, ...args) => {
      tasks.push(() => callback(...args));
      window.postMessage(marker, "*");
    },
    enumerable: false,
  });
})();)js";
}  // namespace

std::string immediate_task_script() { return kImmediateTaskScript; }

}  // namespace calmora::shell
