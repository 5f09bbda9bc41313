#pragma once

#include <cstdint>
#include <optional>

#include "platform/desktop.h"

// The KDE Plasma (Wayland) backend of the desktop seam. KWin tells no client
// which window is active, but runs scripts loaded over D-Bus: ours calls this
// process back with the active window's caption, class, desktop file and pid
// whenever it changes, and a one-shot script minimises it. Ctrl+W goes through
// KWin's fake input, which KWin grants only to a program its desktop entry
// asks it for (the installed package's does); elsewhere closing tabs is
// unsupported.
namespace calmora::platform::kwin {

// Idle time comes from the Wayland idle protocols and is filled in by the caller.
DesktopCapabilities capabilities();
std::optional<RawForeground> foreground_window();
void minimize_foreground_window_unless_own();
bool send_close_tab_keys(std::uint64_t window);

}  // namespace calmora::platform::kwin
