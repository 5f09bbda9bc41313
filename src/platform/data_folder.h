#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace calmora {

inline constexpr std::string_view kAppIdentifier = "app.calmora.desktop";

// The per-user folder that holds the database and the native state files:
// on Linux $XDG_CONFIG_HOME/app.calmora.desktop, else
// ~/.config/app.calmora.desktop, and without either variable no folder; on
// Windows %APPDATA%\app.calmora.desktop, and without APPDATA no folder.
std::optional<std::filesystem::path> data_folder();

// Creates the folder (and its missing parents) for the user alone: it holds
// the device token. On Linux every right of others is taken away from a folder
// that exists already; on Windows the user's application-data folder is the
// user's alone, and what is created inside it inherits that. False when it is
// not a folder or cannot be created; a folder whose rights cannot be changed
// is logged and kept.
bool make_private_folder(const std::filesystem::path& folder);

// The data folder, created as `make_private_folder` does; nullopt when it
// cannot be determined or created.
inline std::optional<std::filesystem::path> ensure_data_folder() {
  auto folder = data_folder();
  if (!folder || !make_private_folder(*folder)) return std::nullopt;
  return folder;
}

}  // namespace calmora
