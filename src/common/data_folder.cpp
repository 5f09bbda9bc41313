/*
 * Finds the application's folder from the environment and creates it on request, reporting failure
 * as an absent value.
 */
#include "common/data_folder.h"

#include <cstdlib>
#include <system_error>

namespace calmora {

namespace {
std::optional<std::string> env_path(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so the next choice is tried.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}
}  // namespace

std::optional<std::filesystem::path> data_folder() {
  if (auto config = env_path("XDG_CONFIG_HOME")) {
    return std::filesystem::path(*config) / kAppIdentifier;
  }
  if (auto home = env_path("HOME")) {
    return std::filesystem::path(*home) / ".config" / kAppIdentifier;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ensure_data_folder() {
  auto folder = data_folder();
  if (!folder) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  // The boolean from create_directories is not used, since it is false for a folder that existed
  // already; this checks the result instead.
  if (error || !std::filesystem::is_directory(*folder, error)) return std::nullopt;
  return folder;
}

}  // namespace calmora
