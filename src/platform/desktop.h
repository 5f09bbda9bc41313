#pragma once

// The narrow seam between the platform-neutral core and the operating system.
// Only the backends under src/platform include OS headers.

#include <cstdint>
#include <optional>
#include <string>

namespace calmora::platform {

// The foreground window as the desktop reports it, before any shaping.
struct RawForeground {
  std::string title;         // may be empty
  std::int64_t pid = 0;      // owning process
  std::string image_path;    // the process's executable
  std::string app_name;      // from the application's metadata; may be empty
  std::uint64_t window = 0;  // the window itself, as key injection takes it
};

// Null when there is no foreground window or its process or image cannot be read.
std::optional<RawForeground> foreground_window();

// This system's name as the page is told it: "linux" or "windows".
const char* platform_name();

// Whether the foreground window can be read at all on this desktop.
bool can_read_foreground();

// What sensing and enforcement can do on the desktop this process runs on.
// A capability the desktop does not offer is false: its readings are empty or
// 0 and its actions are skipped, never guessed.
struct DesktopCapabilities {
  std::string desktop;             // "windows", "x11", "sway", "kde", "gnome", "wayland" (another compositor), "none"
  bool foreground_window = false;  // which app is in front (and its process)
  bool window_titles = false;
  bool idle_time = false;
  bool close_tabs = false;  // Ctrl+W into the foreground browser
  bool minimize = false;    // minimising the foreground window behind the block screen
};

DesktopCapabilities desktop_capabilities();

// Seconds since the last user input, with a millisecond fraction; 0 on failure.
double idle_seconds();

// Minimises the foreground window unless it belongs to this process or to no
// known process.
void minimize_foreground_window_unless_own();

std::int64_t current_process_id();

}  // namespace calmora::platform
