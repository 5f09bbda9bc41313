#include "shell/shortcuts.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>

namespace calmora::shell {

namespace {
struct Shortcut {
  const char* accelerator;
  const char* id;
};
constexpr Shortcut kShortcuts[] = {
    {"<Ctrl><Shift>S", "start"}, {"<Ctrl><Shift>P", "pause"}, {"<Ctrl><Shift>R", "resume"}, {"<Ctrl><Shift>E", "end"}};

std::function<void(const std::string&)>& handler() {
  static std::function<void(const std::string&)> dispatch;
  return dispatch;
}
}  // namespace

void register_global_shortcuts(std::function<void(const std::string& id)> dispatch) {
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) return;
  handler() = std::move(dispatch);
  keybinder_init();
  // Raw accelerators: with cooked ones, Shift combinations never match.
  keybinder_set_use_cooked_accelerators(FALSE);
  for (const auto& shortcut : kShortcuts) {
    // keybinder fires on key press only; a failed grab just leaves this one out.
    keybinder_bind(
        shortcut.accelerator, [](const char*, void* id) { handler()(static_cast<const char*>(id)); },
        const_cast<char*>(shortcut.id));
  }
}

}  // namespace calmora::shell
