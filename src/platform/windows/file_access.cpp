#include "platform/file_access.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/unique_handle.h"

namespace calmora::platform {

// Of these calls, the Windows build needs only write_new_file (the page's file
// writing); ownership and rewriting in place are the Linux blocker's.

// CREATE_NEW fails on anything at the path, a symbolic link or junction
// included, so nothing planted there can redirect the write.
bool write_new_file(const std::filesystem::path& file, std::string_view text) {
  HANDLE opened = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  {
    windows::UniqueHandle handle(opened);
    std::string_view rest = text;
    while (written && !rest.empty()) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
      DWORD done = 0;
      written = WriteFile(handle.get(), rest.data(), chunk, &done, nullptr) && done > 0;
      rest.remove_prefix(done);
    }
    written = written && FlushFileBuffers(handle.get());
  }
  if (!written) DeleteFileW(file.c_str());
  return written;
}

}  // namespace calmora::platform
