#pragma once

// The files of the guard on Linux: a systemd user timer and its service below
// the guard folder's systemd/user, and for a strict policy an autostart entry
// below its autostart. They are written durably.

#include <filesystem>
#include <optional>
#include <string>

namespace calmora::blocker {

inline constexpr const char* kGuardUnitName = "calmora-guard";
inline constexpr const char* kGuardAutostartFileName = "calmora-guard.desktop";

// The unit and entry texts for the given executable; nullopt when the path
// cannot be written into them (a line break in it).
std::optional<std::string> guard_service_text(const std::filesystem::path& executable, bool strict);
std::string guard_timer_text();
std::optional<std::string> guard_autostart_text(const std::filesystem::path& executable);

std::filesystem::path guard_unit_folder(const std::filesystem::path& guard_folder);
std::filesystem::path guard_autostart_folder(const std::filesystem::path& guard_folder);

}  // namespace calmora::blocker
