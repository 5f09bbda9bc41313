// What a program's version resource calls it: the product name, file
// description, original file name and internal name, of its first two
// languages (US English when it lists none).

#include "platform/process_identity.h"

#include <array>

#include "common/ascii_text.h"
#include "platform/windows/utf16.h"
#include "platform/windows/version_resource.h"

namespace calmora::platform {

namespace {

constexpr auto kIdentityNames =
    std::to_array<const wchar_t*>({L"ProductName", L"FileDescription", L"OriginalFilename", L"InternalName"});
constexpr windows::Translation kUsEnglishUnicode{0x0409, 0x04B0};

}  // namespace

std::vector<std::string> executable_identity_names(const std::string& image_path) {
  std::vector<std::string> names;
  auto info = windows::read_version_info(windows::to_utf16(image_path));
  if (!info) return names;
  auto pairs = windows::translations(*info);
  if (pairs.empty()) pairs = {kUsEnglishUnicode};
  if (pairs.size() > 2) pairs.resize(2);
  for (const auto& pair : pairs) {
    for (const wchar_t* name : kIdentityNames) {
      auto value = windows::version_string(*info, pair, name);
      if (!value) continue;
      std::string text = windows::to_utf8(value->substr(0, value->find(L'\0')));
      std::string_view trimmed = trim_ascii_space(text);
      if (!trimmed.empty()) names.emplace_back(trimmed);
    }
  }
  return names;
}

std::vector<std::string> process_identity_names(const ProcessInfo&) { return {}; }

}  // namespace calmora::platform
