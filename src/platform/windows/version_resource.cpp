/*
 * Reads strings from an executable's version resource. read_version_info loads the whole block,
 * translations lists its languages, and version_string looks one string up by language;
 * file_description chains the three and gives empty text as soon as one finds nothing.
 */
#include "platform/windows/version_resource.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "platform/windows/utf16.h"

namespace calmora::platform::windows {

std::optional<std::vector<unsigned char>> read_version_info(const std::wstring& image_path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(image_path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(image_path.c_str(), 0, size, info.data())) return std::nullopt;
  return info;
}

std::vector<Translation> translations(const std::vector<unsigned char>& info) {
  void* table = nullptr;
  UINT length = 0;
  std::vector<Translation> pairs;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &table, &length) || table == nullptr) return pairs;
  const auto* words = static_cast<const WORD*>(table);
  // The length is in bytes, and a trailing half pair is ignored: 10 bytes are 5 words and give 2
  // pairs.
  for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) pairs.push_back({words[i], words[i + 1]});
  return pairs;
}

std::optional<std::wstring> version_string(const std::vector<unsigned char>& info, Translation translation,
                                           const wchar_t* name) {
  wchar_t query[96];
  // Both numbers are padded to four hex digits, as the block names its string tables: 0x409 and
  // 0x4b0 give "040904b0".
  std::swprintf(query, sizeof query / sizeof query[0], L"\\StringFileInfo\\%04x%04x\\%ls", translation.language,
                translation.code_page, name);
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), query, &value, &length) || value == nullptr || length == 0) return std::nullopt;
  // The value points into info, so it is copied; for strings the length counts characters, not
  // bytes.
  return std::wstring(static_cast<const wchar_t*>(value), length);
}

std::string file_description(const std::wstring& image_path) {
  auto info = read_version_info(image_path);
  if (!info) return {};
  auto pairs = translations(*info);
  if (pairs.empty()) return {};
  auto description = version_string(*info, pairs.front(), L"FileDescription");
  if (!description) return {};
  std::wstring text = *description;
  auto first = text.find_first_not_of(L'\0');
  // Text made of NULs alone counts as no description.
  if (first == std::wstring::npos) return {};
  auto last = text.find_last_not_of(L'\0');
  return to_utf8(text.substr(first, last - first + 1));
}

// Only the last extension is dropped: "a.tar.gz" gives "a.tar".
std::string file_stem(const std::wstring& image_path) {
  return to_utf8(std::filesystem::path(image_path).stem().wstring());
}

}  // namespace calmora::platform::windows
