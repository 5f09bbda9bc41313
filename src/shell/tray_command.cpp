/*
 * Routes a command id: "show" skips the main-window check that every other id must pass.
 */
#include "shell/tray_command.h"

namespace calmora::shell {

void dispatch_tray_command(TrayCommandTarget& shell, const std::string& id) {
  if (id == "show") {
    shell.bring_main_forward();
    return;
  }
  if (shell.has_main_window()) shell.emit_event("calmora://command", id);
}

}  // namespace calmora::shell
