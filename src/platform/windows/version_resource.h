#pragma once

// Reading an executable's version resource.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calmora::platform::windows {

struct Translation {
  std::uint16_t language = 0;
  std::uint16_t code_page = 0;
};

// The whole version information block; null when the file has none or it cannot be read.
std::optional<std::vector<unsigned char>> read_version_info(const std::wstring& image_path);

// The language and code-page pairs of "\VarFileInfo\Translation", in table order.
std::vector<Translation> translations(const std::vector<unsigned char>& info);

// The string `name` of that language and code page, as stored (it may hold
// NUL characters); null when missing or empty.
std::optional<std::wstring> version_string(const std::vector<unsigned char>& info, Translation translation,
                                           const wchar_t* name);

// The application name of Windows' task manager: the FileDescription of the
// first listed translation with NULs stripped from both ends; empty when
// there is none.
std::string file_description(const std::wstring& image_path);

// The file name of a path without its extension ("C:\x\Foo.exe" → "Foo").
std::string file_stem(const std::wstring& image_path);

}  // namespace calmora::platform::windows
