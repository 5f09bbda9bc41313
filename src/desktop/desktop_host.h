#pragma once

#include <string>

namespace calmora::desktop {

// What the sensing and system commands need from the shell that hosts them.
// Every call is made on the event loop and is a no-op when its object is missing.
class DesktopHost {
 public:
  virtual ~DesktopHost() = default;
  virtual void set_tray_title(const std::string& text) = 0;
  virtual void show_interstitial() = 0;  // show, keep above, focus
  virtual void hide_interstitial() = 0;
  virtual void set_sleep_inhibited(bool inhibited) = 0;
  virtual void quit(int exit_code) = 0;
};

}  // namespace calmora::desktop
