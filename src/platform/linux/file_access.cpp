/*
 * Wraps the POSIX calls for writing files without following a symbolic link at the final path, and
 * for asking about ownership. Writers count a failed close as a failed write.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace calmora::platform {

namespace {
int open_existing_for_writing(const std::filesystem::path& file, int extra_flags) {
  return ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | extra_flags);
}

bool write_all(int fd, std::string_view text) {
  // A write may take only part of the text, so the loop continues with the rest; an interrupted
  // call is retried.
  while (!text.empty()) {
    ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}
}  // namespace

bool rewrite_existing_file(const std::filesystem::path& file, std::string_view text) {
  // Truncating in place keeps the same file, and with it its owner and permissions.
  int fd = open_existing_for_writing(file, O_TRUNC);
  if (fd < 0) return false;
  bool ok = write_all(fd, text);
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool write_new_file(const std::filesystem::path& file, std::string_view text) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = write_all(fd, text);
  if (::close(fd) != 0) ok = false;
  // O_EXCL guarantees that this call created the file, so no earlier one is removed.
  if (!ok) ::unlink(file.c_str());
  return ok;
}

bool existing_file_is_writable(const std::filesystem::path& file) {
  struct stat info {};
  // Checked before opening, because opening a FIFO for writing could block.
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Passes no O_TRUNC, so the probe leaves the content intact.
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
