#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calmora::platform {

namespace {
int open_existing_for_writing(const std::filesystem::path& file, int extra_flags) {
  return ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | extra_flags);
}
}  // namespace

bool rewrite_existing_file(const std::filesystem::path& file, std::string_view text) {
  int fd = open_existing_for_writing(file, O_TRUNC);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put <= 0) {
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool existing_file_is_writable(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  int fd = open_existing_for_writing(file, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<FileOwner> file_owner(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
  return FileOwner{static_cast<std::uint32_t>(info.st_uid), static_cast<std::uint32_t>(info.st_gid)};
}

FileOwner current_user() {
  return FileOwner{static_cast<std::uint32_t>(::getuid()), static_cast<std::uint32_t>(::getgid())};
}

bool running_as_root() { return ::geteuid() == 0; }

}  // namespace calmora::platform
