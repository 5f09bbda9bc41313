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

// Same, but creates the folder; nullopt when it cannot be determined or created.
std::optional<std::filesystem::path> ensure_data_folder();

}  // namespace calmora
