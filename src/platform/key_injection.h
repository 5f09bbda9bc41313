#pragma once

#include <cstdint>

namespace calmora::platform {

// Sends Ctrl+W (press and release), as if typed, to `window` (as the
// foreground query reports it) only while that window still has the
// foreground and the keyboard focus; checking and sending are one step, so
// the keys never reach a window that came to the front meanwhile. False when
// nothing was sent.
bool send_close_tab_keys(std::uint64_t window);

}  // namespace calmora::platform
