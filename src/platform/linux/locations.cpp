// The blocker's places on Linux: the data folder, the browsers' policy
// folders under /etc, the user's configuration folder for the guard,
// systemctl --user to schedule it and pkexec for the root set-up; the
// installed package also has its policy helper.

#include "platform/locations.h"

#include <cstdlib>

#include "platform/browser_folders.h"
#include "platform/data_folder.h"
#include "platform/file_access.h"
#include "platform/processes.h"

namespace calmora::blocker {

namespace {

std::optional<std::filesystem::path> user_config_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config != '\0') return std::filesystem::path(config);
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config";
  return std::nullopt;
}

}  // namespace

BlockerLocations production_locations() {
  BlockerLocations locations;
  locations.data_folder = data_folder();
  locations.browsers = production_browser_folders();
  locations.guard_folder = user_config_folder();
  locations.own_executable = platform::own_executable_path();
  if (locations.own_executable && runs_installed(*locations.own_executable, CALMORA_INSTALLED_EXECUTABLE)) {
    // The guard names the installed program, which stays valid across upgrades.
    locations.own_executable = CALMORA_INSTALLED_EXECUTABLE;
    locations.policy_helper = CALMORA_INSTALLED_POLICY_HELPER;
  }
  locations.service_manager = {"systemctl", "--user"};
  if (!platform::running_as_root()) locations.elevation_prefix = {"pkexec"};
  return locations;
}

}  // namespace calmora::blocker
