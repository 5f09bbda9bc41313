#pragma once

#include <string>
#include <vector>

namespace calmora::app {

enum class LaunchMode { Normal, UninstallCheck, Cleanup, Resume, Version };

// Picks the launch mode from every argument, the program path included. Flags
// match only as whole arguments, byte for byte; the uninstall check wins over
// the cleanup run, which wins over the resume run, which wins over printing
// the version.
LaunchMode choose_launch_mode(const std::vector<std::string>& arguments);

}  // namespace calmora::app
