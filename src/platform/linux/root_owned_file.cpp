/*
 * Replaces a file in one step: the content goes to a temporary file beside the target, is given to
 * root with mode 0644 and flushed, and is then renamed over the target, so a reader finds either
 * the old content or the new.
 */
#include "platform/root_owned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/file_writes.h"

namespace calmora::platform {

using linux_files::flush_folder;
using linux_files::write_all;

bool replace_with_root_owned_file(const std::filesystem::path& target, std::string_view content) {
  // Not ending in ".json", so that a browser never reads the half-written file.
  std::filesystem::path temporary = target.parent_path() / ("." + target.filename().string() + ".new");
  ::unlink(temporary.c_str());
  // O_EXCL fails the open if the name is taken again after the unlink.
  int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  bool written = ::fchown(descriptor, 0, 0) == 0 && ::fchmod(descriptor, 0644) == 0 && write_all(descriptor, content) &&
                 ::fsync(descriptor) == 0;
  if (::close(descriptor) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  flush_folder(target.parent_path());
  return true;
}

}  // namespace calmora::platform
