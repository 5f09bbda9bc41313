#pragma once

namespace calmora::platform {

// Sends Ctrl+W (press and release) to whatever window has the keyboard focus,
// as if typed. False when no display or no key injection is available.
bool send_close_tab_keys();

}  // namespace calmora::platform
