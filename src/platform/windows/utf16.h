#pragma once

// Text conversions between the UTF-8 of the core and the UTF-16 of Win32.

#include <optional>
#include <string>
#include <string_view>

namespace calmora::platform::windows {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring to_utf16(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view text);

// Null when the text holds an unpaired surrogate.
std::optional<std::string> to_utf8_strict(std::wstring_view text);

// The system's description of a Win32 error code.
std::string error_text(unsigned long code);

}  // namespace calmora::platform::windows
