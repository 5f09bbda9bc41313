#pragma once

#include <string>

#include "bridge/command.h"

namespace calmora::shell {

// What tray entries and global shortcuts act on: the shell's main window.
class TrayCommandTarget {
 public:
  virtual ~TrayCommandTarget() = default;
  virtual bool has_main_window() = 0;
  virtual void bring_main_forward() = 0;
  virtual void emit_event(const std::string& event, const bridge::Json& payload) = 0;
};

// A tray entry's or shortcut's id, the same in both shells: "show" brings the
// main window forward; any other id goes to the main page as the event
// "calmora://command", and nowhere while there is no main window.
void dispatch_tray_command(TrayCommandTarget& shell, const std::string& id);

}  // namespace calmora::shell
