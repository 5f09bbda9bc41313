#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop.h"

// The X11 backend of the desktop seam: EWMH for the active window,
// MIT-SCREEN-SAVER for idle time, XTest for keys.
namespace calmora::platform::x11 {

DesktopCapabilities capabilities();
bool can_read_foreground();
std::optional<RawForeground> foreground_window();
double idle_seconds();
void minimize_foreground_window_unless_own();
bool send_close_tab_keys(std::uint64_t window);

}  // namespace calmora::platform::x11
