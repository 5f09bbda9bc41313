#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "blocker/locations.h"

namespace calmora::blocker {

// The recovery guard: a systemd user timer that runs this program every
// minute in a maintenance mode while a policy is applied, and for a strict
// policy an autostart entry that starts it at login. Files are written
// durably; a failure is reported on standard error and the rest goes on.

inline constexpr const char* kGuardUnitName = "calmora-guard";
inline constexpr const char* kGuardAutostartFileName = "calmora-guard.desktop";

// The flag the guard starts this program with.
const char* guard_flag(bool strict);

// The unit and entry texts for the given executable; nullopt when the path
// cannot be written into them (a line break in it).
std::optional<std::string> guard_service_text(const std::filesystem::path& executable, bool strict);
std::string guard_timer_text();
std::optional<std::string> guard_autostart_text(const std::filesystem::path& executable);

// Installs the guard for a policy of this strictness, replacing an earlier
// one; does nothing without this program's executable path.
void install_guard(const BlockerLocations& locations, bool strict);

// Disables and deletes the timer, its service and the autostart entry.
void remove_guard(const BlockerLocations& locations);

}  // namespace calmora::blocker
