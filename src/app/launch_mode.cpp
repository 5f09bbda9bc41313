/*
 * Tests the known flags in order of precedence, so `--resume --cleanup` gives Cleanup; other
 * arguments are ignored, and without a known flag the result is Normal.
 */
#include "app/launch_mode.h"

#include <algorithm>

namespace calmora::app {

LaunchMode choose_launch_mode(const std::vector<std::string>& arguments) {
  auto has = [&](const char* flag) { return std::find(arguments.begin(), arguments.end(), flag) != arguments.end(); };
  if (has("--uninstall-check")) return LaunchMode::UninstallCheck;
  if (has("--cleanup")) return LaunchMode::Cleanup;
  if (has("--resume")) return LaunchMode::Resume;
  if (has("--version")) return LaunchMode::Version;
  return LaunchMode::Normal;
}

}  // namespace calmora::app
