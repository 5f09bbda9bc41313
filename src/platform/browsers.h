#pragma once

// Web browsers as this system names their processes, by process key (the
// executable's file name, lower-case, without ".exe"), beyond the names their
// executables have on every system (the enforcement pass knows those).

#include <span>
#include <string_view>

namespace calmora::platform {

std::span<const std::string_view> browser_keys();

// The browsers that take our managed block list, so they are never closed
// for lacking one.
std::span<const std::string_view> block_list_browser_keys();

}  // namespace calmora::platform
