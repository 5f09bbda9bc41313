#pragma once

#include <optional>

#include "platform/desktop.h"

// The KDE Plasma (Wayland) backend of the desktop seam. KWin tells no client
// which window is active, but runs scripts loaded over D-Bus: ours calls this
// process back with the active window's caption, class, desktop file and pid
// whenever it changes, and a one-shot script minimises it. Typing into other
// clients needs a grant KWin gives only to installed programs, so closing
// tabs is unsupported here.
namespace calmora::platform::kwin {

// Idle time comes from the Wayland idle protocols and is filled in by the caller.
DesktopCapabilities capabilities();
std::optional<RawForeground> foreground_window();
void minimize_foreground_window_unless_own();

}  // namespace calmora::platform::kwin
