#pragma once

#include <filesystem>
#include <string_view>

namespace calmora::platform {

// Writes `content` to `temporary` (created or truncated, readable by the user
// only), flushes it to the disk and renames it over `target`, so that a crash
// or power cut leaves either the old or the new file, never a partial one.
// False when any step fails; `target` is then unchanged.
bool replace_file_durably(const std::filesystem::path& target, const std::filesystem::path& temporary,
                          std::string_view content);

}  // namespace calmora::platform
