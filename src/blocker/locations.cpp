/*
 * Keeps the one set of locations this process works with and derives the policy path and program
 * name from such a set. The shared set is filled with the production locations at the first read,
 * unless use_locations has put others there before. Readers get a copy made under the lock, so a
 * later replacement leaves the copies already handed out unchanged.
 */
#include "blocker/locations.h"

#include <mutex>

#include "platform/locations.h"
#include "platform/text_case.h"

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
  // u8string gives UTF-8 on every platform but in char8_t, hence the copy into a plain string.
  // Only the last extension goes: "my.app.exe" leaves "my.app".
  auto stem = locations.own_executable->stem().u8string();
  return platform::lowercase_unicode(std::string(stem.begin(), stem.end()));
}

}  // namespace calmora::blocker
