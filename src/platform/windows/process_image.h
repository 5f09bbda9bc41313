#pragma once

// The executable of a running process, for the process list and the
// foreground window alike.

#include <cstdint>
#include <optional>
#include <string>

namespace calmora::platform::windows {

// The full path of the process's executable; null when the process cannot be
// opened or the path read.
std::optional<std::wstring> image_path_of(std::uint32_t pid);

}  // namespace calmora::platform::windows
