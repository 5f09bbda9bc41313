#pragma once

#include <cstdint>
#include <string>

namespace calmora::platform {

// The first command-line argument of a process; empty when it cannot be read.
std::string process_first_argument(std::int64_t pid);

}  // namespace calmora::platform
