/*
 * Walks UTF-8 text one code point at a time to trim it, cut it to a length or look for white
 * space. The loops share one step: code_point_at decodes at an offset and reports a length of at
 * least 1, which is added to move on, so malformed input cannot stall them. Returned views point
 * into the caller's text, which must outlive them.
 */
#include "common/unicode_text.h"

#include <cstdint>

namespace calmora {

namespace {
bool is_continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// Decodes the code point starting at `at`; `length` receives its byte count.
// A malformed sequence reads as one byte that is not white space.
std::uint32_t code_point_at(std::string_view text, std::size_t at, std::size_t& length) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t expected = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 0;
  // Covers a stray continuation byte as well as a sequence cut off by the end of the text.
  if (expected == 0 || at + expected > text.size()) {
    length = 1;
    return 0xfffd;
  }
  std::uint32_t value = expected == 1 ? lead : expected == 2 ? lead & 0x1f : expected == 3 ? lead & 0x0f : lead & 0x07;
  for (std::size_t index = 1; index < expected; ++index) {
    auto byte = static_cast<unsigned char>(text[at + index]);
    if (!is_continuation(byte)) {
      length = 1;
      return 0xfffd;
    }
    // Each continuation byte adds six bits: e3 80 80 gives 3, then 0xc0, then 0x3000, which is
    // white space.
    value = (value << 6) | (byte & 0x3f);
  }
  length = expected;
  return value;
}

bool is_white_space(std::uint32_t code) {
  return (code >= 0x09 && code <= 0x0d) || code == 0x20 || code == 0x85 || code == 0xa0 || code == 0x1680 ||
         (code >= 0x2000 && code <= 0x200a) || code == 0x2028 || code == 0x2029 || code == 0x202f || code == 0x205f ||
         code == 0x3000;
}
}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool seen_content = false;
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    bool space = is_white_space(code_point_at(text, at, length));
    if (!space) {
      if (!seen_content) begin = at;
      seen_content = true;
      // Moves on only past content, so inner spaces stay: " a b " gives begin 1 and end 4.
      end = at + length;
    }
  }
  return seen_content ? text.substr(begin, end - begin) : std::string_view{};
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // A malformed byte counts as one character; a shorter text comes back whole.
  for (std::size_t taken = 0, length = 0; at < text.size() && taken < count; at += length, ++taken) {
    code_point_at(text, at, length);
  }
  return text.substr(0, at);
}

bool contains_white_space(std::string_view text) {
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    if (is_white_space(code_point_at(text, at, length))) return true;
  }
  return false;
}

}  // namespace calmora
