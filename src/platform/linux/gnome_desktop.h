#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop.h"

// The GNOME Shell (Wayland) backend of the desktop seam. The shell tells no app
// which window is in front, so Calmora installs its own Shell extension for
// the user and asks it over D-Bus; the shell loads a new extension only when
// it starts, so until the user logs out and in once, everything but idle time
// is unsupported. Idle time comes from Mutter's IdleMonitor. Every answer is
// taken only from the bus name that owns org.gnome.Shell.
namespace calmora::platform::gnome {

DesktopCapabilities capabilities();
std::optional<RawForeground> foreground_window();
double idle_seconds();
void minimize_foreground_window_unless_own();
bool send_close_tab_keys(std::uint64_t window);

}  // namespace calmora::platform::gnome
