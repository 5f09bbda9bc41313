/*
 * Replaces a file by writing and syncing a temporary one, then renaming it. Both paths must be on
 * one filesystem, or the rename fails.
 */
#include "platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/file_writes.h"

namespace calmora::platform {

using linux_files::flush_folder;
using linux_files::write_all;

bool replace_file_durably(const std::filesystem::path& target, const std::filesystem::path& temporary,
                          std::string_view content) {
  int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  bool written = write_all(descriptor, content) && ::fsync(descriptor) == 0;
  // Closing can report a late write error, so it must succeed before the rename.
  if (::close(descriptor) != 0) written = false;
  if (!written) return false;
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return false;
  flush_folder(target.parent_path());
  return true;
}

}  // namespace calmora::platform
