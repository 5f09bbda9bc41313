/*
 * Writes the content to a temporary file, flushes it to disk and only then moves it over the
 * target, so a failed write leaves the target untouched.
 */
#include "platform/durable_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/unique_handle.h"

namespace calmora::platform {

bool replace_file_durably(const std::filesystem::path& target, const std::filesystem::path& temporary,
                          std::string_view content) {
  windows::UniqueHandle file(
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  bool written = true;
  std::size_t done = 0;
  while (written && done < content.size()) {
    DWORD count = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
    // A successful write of zero bytes counts as a failure, or the loop would never end.
    written = WriteFile(file.get(), content.data() + done, chunk, &count, nullptr) && count > 0;
    done += count;
  }
  written = written && FlushFileBuffers(file.get());
  // The handle shares no access, so it must be closed before the file can be moved or deleted.
  file.reset();
  if (written && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace calmora::platform
