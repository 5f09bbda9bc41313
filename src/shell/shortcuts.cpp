#include "shell/shortcuts.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>

#include <string>

#include "shell/global_shortcut_table.h"

namespace calmora::shell {

namespace {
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
  for (const auto& shortcut : kGlobalShortcuts) {
    // keybinder fires on key press only; a failed grab just leaves this one out.
    std::string accelerator = std::string("<Ctrl><Shift>") + shortcut.key;
    keybinder_bind(
        accelerator.c_str(), [](const char*, void* id) { handler()(static_cast<const char*>(id)); },
        const_cast<char*>(shortcut.id));
  }
}

}  // namespace calmora::shell
