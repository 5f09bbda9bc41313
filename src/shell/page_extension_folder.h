#pragma once

#include <filesystem>
#include <optional>

namespace calmora::shell {

// The folder of the module WebKit loads into the app's web process (page_extension.cpp): the
// package's folder for the installed app, else the one beside the program, as the build lays it out.
// None when the program cannot name its own path.
std::optional<std::filesystem::path> page_extension_folder();

}  // namespace calmora::shell
