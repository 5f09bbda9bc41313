#pragma once

// A clock that moving the system's date and time cannot move: the time since
// this computer started, sleep and suspend included.

#include <cstdint>
#include <string>

namespace calmora::platform {

struct BootClockReading {
  // Tells one boot of the computer from the next; empty where the system does
  // not say, and then a clock that went backwards is what shows a new boot.
  std::string boot_id;
  std::uint64_t ms_since_boot = 0;
  bool operator==(const BootClockReading&) const = default;
};

BootClockReading read_boot_clock();

}  // namespace calmora::platform
