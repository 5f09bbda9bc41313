// The places of the blocker on Windows: the policy file in %APPDATA%, the
// browsers' per-user policy keys (in `folder`), schtasks.exe for the guard
// and powershell.exe for the elevated set-up.

#include "blocker/locations.h"

#include <mutex>

#include "common/data_folder.h"
#include "platform/processes.h"
#include "platform/text_case.h"
#include "platform/windows/utf16.h"

namespace calmora::blocker {

namespace {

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

std::vector<BrowserPolicyFolder> production_browser_folders() {
  return {
      {"chrome", "HKCU\\Software\\Policies\\Google\\Chrome\\URLBlocklist", PolicyFormat::ChromiumManaged, {}, {}},
      {"msedge", "HKCU\\Software\\Policies\\Microsoft\\Edge\\URLBlocklist", PolicyFormat::ChromiumManaged, {}, {}},
      {"brave", "HKCU\\Software\\Policies\\BraveSoftware\\Brave\\URLBlocklist", PolicyFormat::ChromiumManaged, {}, {}},
  };
}

BlockerLocations production_locations() {
  BlockerLocations locations;
  locations.data_folder = data_folder();
  locations.browsers = production_browser_folders();
  locations.own_executable = platform::own_executable_path();
  locations.service_manager = {"schtasks.exe"};
  locations.elevation_prefix = {"powershell.exe"};
  return locations;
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
  return platform::lowercase_unicode(platform::windows::to_utf8(locations.own_executable->stem().wstring()));
}

}  // namespace calmora::blocker
