/*
 * Turns typed text into the keys the blocker compares: application names into process keys, sites
 * into bare domains. Both ways begin with the same trimming and lower-casing, so the later steps
 * need to look for lower-case forms only. Text that cannot be used gives nullopt, and the list
 * versions leave it out silently, so their result can be shorter than the input.
 */
#include "blocker/normalise.h"

#include <array>

#include "blocker/process_names.h"
#include "platform/text_case.h"

namespace calmora::blocker {

namespace {

// The length in bytes of a Unicode white-space character at the start of the
// text, 0 when there is none.
std::size_t white_space_at_start(std::string_view text) {
  if (text.empty()) return 0;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (first == ' ' || (first >= 0x09 && first <= 0x0d)) return 1;
  // The UTF-8 forms of white space beyond ASCII, each two or three bytes long. None is the start
  // of another, so their order does not matter.
  static constexpr auto kMultiByte = std::to_array<std::string_view>({
      "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83",
      "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a",
      "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80",
  });
  for (std::string_view space : kMultiByte) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t white_space_at_end(std::string_view text) {
  if (text.empty()) return 0;
  unsigned char last = static_cast<unsigned char>(text.back());
  if (last == ' ' || (last >= 0x09 && last <= 0x0d)) return 1;
  // The match must fill the whole tail. With "a b" the two-byte tail is " b", where the space at
  // the start gives 1 and not 2, so the "b" stays.
  for (std::size_t length : {2u, 3u}) {
    if (text.size() >= length && white_space_at_start(text.substr(text.size() - length)) == length) {
      return length;
    }
  }
  return 0;
}

std::string trim_and_lower(std::string_view text) {
  while (std::size_t n = white_space_at_start(text)) text.remove_prefix(n);
  while (std::size_t n = white_space_at_end(text)) text.remove_suffix(n);
  return platform::lowercase_unicode(text);
}

void remove_prefix_if(std::string& text, std::string_view prefix) {
  if (text.starts_with(prefix)) text.erase(0, prefix.size());
}

bool is_domain_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> normalise_app_name(std::string_view text, std::string_view own_name) {
  // Trimming and lower-casing come first because the suffix is only recognised in lower case at
  // the very end: " Editor.EXE " becomes "editor".
  std::string name = strip_exe_suffix(trim_and_lower(text));
  // Counted in bytes, so a single ASCII letter is refused while a single accented letter, two
  // bytes in UTF-8, passes.
  if (name.size() < 2) return std::nullopt;
  // Checked on the finished key, so "Explorer.exe" is refused as "explorer".
  if (is_protected_process(name)) return std::nullopt;
  if (!own_name.empty() && name == own_name) return std::nullopt;
  return name;
}

std::optional<std::string> normalise_domain(std::string_view text) {
  std::string domain = trim_and_lower(text);
  if (domain.empty()) return std::nullopt;
  remove_prefix_if(domain, "http://");
  remove_prefix_if(domain, "https://");
  auto cut = domain.find_first_of("/?:");
  if (cut != std::string::npos) domain.resize(cut);
  while (domain.starts_with("*.")) domain.erase(0, 2);
  while (domain.starts_with("www.")) domain.erase(0, 4);
  while (domain.ends_with('.')) domain.pop_back();
  // A single word is taken as a .com name: "example" becomes "example.com".
  if (domain.find('.') == std::string::npos) domain += ".com";
  // 253 characters is the longest a domain name can be in written form.
  if (domain.size() < 3 || domain.size() > 253) return std::nullopt;
  for (char c : domain) {
    // Letters outside ASCII are refused too, so an internationalised name passes only in its
    // "xn--" form.
    if (!is_domain_character(c)) return std::nullopt;
  }
  return domain;
}

std::vector<std::string> normalise_app_names(const std::vector<std::string>& texts, std::string_view own_name) {
  std::vector<std::string> names;
  for (const auto& text : texts) {
    if (auto name = normalise_app_name(text, own_name)) names.push_back(std::move(*name));
  }
  return names;
}

std::vector<std::string> normalise_domains(const std::vector<std::string>& texts) {
  std::vector<std::string> domains;
  for (const auto& text : texts) {
    if (auto domain = normalise_domain(text)) domains.push_back(std::move(*domain));
  }
  return domains;
}

}  // namespace calmora::blocker
