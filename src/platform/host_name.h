#pragma once

#include <string>

namespace calmora::platform {

// The operating system's name for this computer; empty when it cannot be read.
std::string system_host_name();

}  // namespace calmora::platform
