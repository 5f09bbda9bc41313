/*
 * Lowercases UTF-8 text by way of UTF-16, where Windows knows the letters beyond ASCII.
 */
#include "platform/text_case.h"

#include <windows.h>

#include "platform/windows/utf16.h"

namespace calmora::platform {

std::string lowercase_unicode(std::string_view text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) {
    // For invalid UTF-8 only A to Z change; converting would replace the bad bytes with U+FFFD.
    std::string lowered(text);
    for (char& c : lowered) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
  }
  std::wstring wide = windows::to_utf16(text);
  CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return windows::to_utf8(wide);
}

}  // namespace calmora::platform
