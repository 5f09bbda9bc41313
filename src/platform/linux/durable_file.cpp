#include "platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace calmora::platform {

namespace {
bool write_all(int descriptor, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(descriptor, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The rename itself lives in the folder's entry list; flushing the folder makes it durable.
void flush_folder(const std::filesystem::path& folder) {
  int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}
}  // namespace

bool replace_file_durably(const std::filesystem::path& target, const std::filesystem::path& temporary,
                          std::string_view content) {
  int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  bool written = write_all(descriptor, content) && ::fsync(descriptor) == 0;
  if (::close(descriptor) != 0) written = false;
  if (!written) return false;
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return false;
  flush_folder(target.parent_path());
  return true;
}

}  // namespace calmora::platform
