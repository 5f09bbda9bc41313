#pragma once

#include <cstdint>

namespace calmora::platform {

// Sends Ctrl+W (press and release), as if typed, only while `window` (as the
// foreground query reports it) still has the foreground and the keyboard
// focus, checked right before the keys go out: a window that came to the
// front after the match gets nothing. False when nothing was sent.
bool send_close_tab_keys(std::uint64_t window);

}  // namespace calmora::platform
