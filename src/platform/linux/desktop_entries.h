#pragma once

#include <string>

namespace calmora::platform::linux_desktop {

// The display name of the installed application whose desktop entry matches
// the window's class or the executable; empty when none matches.
std::string desktop_entry_name(const std::string& res_class, const std::string& res_name,
                               const std::string& executable_name);

}  // namespace calmora::platform::linux_desktop
