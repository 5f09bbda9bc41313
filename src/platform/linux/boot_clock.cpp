#include "platform/boot_clock.h"

#include <time.h>

#include <fstream>

namespace calmora::platform {

namespace {
constexpr const char* kBootIdFile = "/proc/sys/kernel/random/boot_id";
}  // namespace

BootClockReading read_boot_clock() {
  BootClockReading reading;
  std::ifstream boot_id(kBootIdFile);
  std::getline(boot_id, reading.boot_id);
  // CLOCK_BOOTTIME goes on through suspend, unlike CLOCK_MONOTONIC, and no
  // change of the date moves it.
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    reading.ms_since_boot =
        static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
  }
  return reading;
}

}  // namespace calmora::platform
