#include "blocker/locations.h"

#include <cstdlib>
#include <mutex>

#include "common/data_folder.h"
#include "platform/file_access.h"
#include "platform/processes.h"
#include "platform/text_case.h"

namespace calmora::blocker {

namespace {

std::optional<std::filesystem::path> user_config_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config != '\0') return std::filesystem::path(config);
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config";
  return std::nullopt;
}

// Never destroyed: the enforcement thread reads it until the process ends.
struct LocationsInUse {
  std::mutex lock;
  std::optional<BlockerLocations> locations;
};

LocationsInUse& in_use() {
  static auto* shared = new LocationsInUse();
  return *shared;
}

}  // namespace

BlockerLocations production_locations() {
  BlockerLocations locations;
  locations.data_folder = data_folder();
  locations.browsers = production_browser_folders();
  if (auto config = user_config_folder()) {
    locations.systemd_user_folder = *config / "systemd" / "user";
    locations.autostart_folder = *config / "autostart";
  }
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

bool runs_installed(const std::filesystem::path& own_executable, const std::filesystem::path& installed) {
  return own_executable == installed || own_executable.string() == installed.string() + " (deleted)";
}

BlockerLocations current_locations() {
  std::lock_guard guard(in_use().lock);
  if (!in_use().locations) in_use().locations = production_locations();
  return *in_use().locations;
}

void use_locations(BlockerLocations locations) {
  std::lock_guard guard(in_use().lock);
  in_use().locations = std::move(locations);
}

std::optional<std::filesystem::path> policy_file_path(const BlockerLocations& locations) {
  if (!locations.data_folder) return std::nullopt;
  return *locations.data_folder / kPolicyFileName;
}

std::string own_executable_name(const BlockerLocations& locations) {
  if (!locations.own_executable) return {};
  return platform::lowercase_unicode(locations.own_executable->stem().string());
}

}  // namespace calmora::blocker
