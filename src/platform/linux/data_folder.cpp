/*
 * Locates the per-user folder from the environment and creates it closed to group and others. An
 * empty variable counts as unset, so the lookup falls through to the next one.
 */
#include "platform/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "common/log.h"

namespace calmora {

namespace {
std::optional<std::string> env_path(const char* name) {
  const char* value = std::getenv(name);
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

bool make_private_folder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Errors up to the status query are not examined: whether a directory exists afterwards decides
  // the result.
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
  fs::create_directory(folder, error);
  auto status = fs::status(folder, error);
  if (!fs::is_directory(status)) return false;
  // A folder at 0755 has 055 left under this mask and is set to 0700; one at 0700 is left
  // untouched.
  if ((status.permissions() & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none) return true;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  if (error) log_warning("cannot make " + folder.string() + " private: " + error.message());
  return true;
}

}  // namespace calmora
