#pragma once

// The names a running program is known by beyond its executable's file name,
// which the enforcement pass matches against the blocked apps.

#include <string>
#include <vector>

#include "platform/processes.h"

namespace calmora::platform {

// The names that the executable at this path gives its program: on Linux its
// file name and the names of the installed application it is (its desktop
// entry); on Windows the names of its version resource. Texts as found; empty
// when there are none.
std::vector<std::string> executable_identity_names(const std::string& image_path);

// The names of a live process beyond its executable's: on Linux the base name
// of its first argument and its short name, each with the installed
// application it is; none on Windows, where the executable says it all.
std::vector<std::string> process_identity_names(const ProcessInfo& process);

}  // namespace calmora::platform
