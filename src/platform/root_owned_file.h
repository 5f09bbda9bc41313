#pragma once

// Writing a file that only root may change, for the policy helper.

#include <filesystem>
#include <string_view>

namespace calmora::platform {

// Replaces `target` with a regular file owned by root (user and group 0),
// mode 0644, holding `content`: written to a temporary file beside it, flushed
// to the disk and renamed over it, so that readers see the old or the new
// file, never a part of one. The temporary file is opened without following a
// symbolic link. False when any step fails; `target` is then unchanged.
bool replace_with_root_owned_file(const std::filesystem::path& target, std::string_view content);

}  // namespace calmora::platform
