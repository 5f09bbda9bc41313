#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop.h"

// The sway backend of the desktop seam: the focused window from sway's IPC
// tree (SWAYSOCK), minimising by moving it to the scratchpad. sway offers no
// packaged way to type keys into another client, so closing tabs is
// unsupported there.
namespace calmora::platform::sway {

// Idle time comes from the Wayland idle protocols and is filled in by the caller.
DesktopCapabilities capabilities(const std::string& socket_path);
std::optional<RawForeground> foreground_window(const std::string& socket_path);
void minimize_foreground_window_unless_own(const std::string& socket_path);

}  // namespace calmora::platform::sway
