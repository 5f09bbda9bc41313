#pragma once

#include <cstdint>
#include <string>

namespace calmora::platform::linux_desktop {

// The executable of a live process, from /proc; empty when it cannot be read.
std::string executable_path_of(std::int64_t pid);

}  // namespace calmora::platform::linux_desktop
