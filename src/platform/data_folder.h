#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace calmora {

inline constexpr std::string_view kAppIdentifier = "app.calmora.desktop";

// The per-user folder that holds the database and the native state files:
// $XDG_CONFIG_HOME/app.calmora.desktop, else ~/.config/app.calmora.desktop.
// Without either variable there is no folder.
std::optional<std::filesystem::path> data_folder();

// Same, but creates the folder as `make_private_folder` does; nullopt when it
// cannot be determined or created.
std::optional<std::filesystem::path> ensure_data_folder();

// Creates the folder (and its missing parents) for the user alone, and takes
// every right of others away from it when it exists already: it holds the
// device token. False when it is not a folder or cannot be created; a folder
// whose rights cannot be changed is reported on standard error and kept.
bool make_private_folder(const std::filesystem::path& folder);

}  // namespace calmora
