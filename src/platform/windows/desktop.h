#pragma once

// Windows-only pieces of sensing and system state that the seam does not name.

#include <cstdint>

namespace calmora::platform::windows {

// Milliseconds from the last input to now as the 32-bit tick counter counts
// them, right across its wrap every 49.7 days.
std::uint32_t ticks_since(std::uint32_t now, std::uint32_t last_input);

// Keeps the system and the display awake (true) or lets them sleep again
// (false), for the calling thread's lifetime.
void keep_awake(bool awake);

}  // namespace calmora::platform::windows
