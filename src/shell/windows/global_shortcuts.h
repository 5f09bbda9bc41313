#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace calmora::shell::windows {

// The four global shortcuts, registered with RegisterHotKey for `window`,
// whose window procedure hands WM_HOTKEY to `command_of`. A combination that
// another program holds is left out and reported on standard error.
class GlobalShortcuts {
 public:
  explicit GlobalShortcuts(HWND window);
  ~GlobalShortcuts();
  GlobalShortcuts(const GlobalShortcuts&) = delete;
  GlobalShortcuts& operator=(const GlobalShortcuts&) = delete;

  // The ids of the shortcuts that could not be registered.
  const std::vector<std::string>& refused() const { return refused_; }

  // The command id of a WM_HOTKEY's WPARAM; nullopt for a hotkey not ours.
  static std::optional<std::string> command_of(WPARAM hotkey);

 private:
  HWND window_;
  std::vector<int> registered_;
  std::vector<std::string> refused_;
};

}  // namespace calmora::shell::windows
