#pragma once

// File operations that need the operating system's own calls: writing a file
// without ever creating it, creating one that cannot be redirected, and who
// owns a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace calmora::platform {

// Replaces the whole content of an existing file. Never creates the file and
// does not follow a symbolic link; false when it is missing or not writable.
bool rewrite_existing_file(const std::filesystem::path& file, std::string_view text);

// Creates the file and writes the whole text into it. Fails when anything is
// at that path already, a symbolic link included, so a link planted there can
// never redirect the write; a file left half written is removed again.
bool write_new_file(const std::filesystem::path& file, std::string_view text);

// Whether the existing regular file may be opened for writing by this process.
bool existing_file_is_writable(const std::filesystem::path& file);

struct FileOwner {
  std::uint32_t user_id = 0;
  std::uint32_t group_id = 0;
};
std::optional<FileOwner> file_owner(const std::filesystem::path& file);

FileOwner current_user();
bool running_as_root();

}  // namespace calmora::platform
