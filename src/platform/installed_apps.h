#pragma once

// Installed applications as their desktop entries describe them.

#include <string>
#include <vector>

namespace calmora::platform {

// The names of the installed application that `program` (an executable's
// file name) is: its desktop entry's Name, StartupWMClass and program. Only
// an entry that runs the program and is named after it counts (so an entry
// that starts `sh -c …` or `flatpak run …` names no shell and no flatpak),
// and only when exactly one entry fits; otherwise the list is empty.
std::vector<std::string> installed_app_names(const std::string& program);

}  // namespace calmora::platform
