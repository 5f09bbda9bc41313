/*
 * Converts between UTF-8 and UTF-16 and words Win32 error codes. Each conversion calls the system
 * twice, first to measure and then to fill a string of that size; both directions to UTF-8 share
 * convert, differing in its flags.
 */
#include "platform/windows/utf16.h"

#include <windows.h>

namespace calmora::platform::windows {

std::wstring to_utf16(std::string_view text) {
  // The system call reports an error for length zero, so empty text is answered here.
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

namespace {
std::optional<std::string> convert(std::wstring_view text, DWORD flags) {
  if (text.empty()) return std::string();
  int size =
      WideCharToMultiByte(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  // With WC_ERR_INVALID_CHARS an unpaired surrogate makes the measuring call fail, which becomes
  // the null of to_utf8_strict.
  if (size <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                      nullptr);
  return narrow;
}
}  // namespace

std::string to_utf8(std::wstring_view text) { return convert(text, 0).value_or(std::string()); }

std::optional<std::string> to_utf8_strict(std::wstring_view text) { return convert(text, WC_ERR_INVALID_CHARS); }

std::string error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The system allocates the message buffer, hence the LocalFree below.
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text = to_utf8(std::wstring_view(buffer, length));
  if (buffer != nullptr) LocalFree(buffer);
  // System messages end in a full stop and line break: "Access is denied.\r\n" becomes "Access is
  // denied".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

}  // namespace calmora::platform::windows
