/*
 * Encodes three bytes at a time into four characters of six bits each, then one or two left-over
 * bytes into two or three characters.
 */
#include "common/base64.h"

#include <cstdint>

namespace calmora {

std::string base64url_unpadded(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  // Rounds up to the exact length: 1 byte gives 6 / 3 = 2, 2 bytes give 10 / 3 = 3.
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t index = 0;
  for (; index + 3 <= bytes.size(); index += 3) {
    // The cast to an unsigned byte keeps values above 127 from being sign-extended over the rest
    // of the group.
    std::uint32_t group = (std::uint32_t(std::uint8_t(bytes[index])) << 16) |
                          (std::uint32_t(std::uint8_t(bytes[index + 1])) << 8) |
                          std::uint32_t(std::uint8_t(bytes[index + 2]));
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    text.push_back(kAlphabet[(group >> 6) & 63]);
    text.push_back(kAlphabet[group & 63]);
  }
  std::size_t rest = bytes.size() - index;
  if (rest > 0) {
    std::uint32_t group = std::uint32_t(std::uint8_t(bytes[index])) << 16;
    if (rest == 2) group |= std::uint32_t(std::uint8_t(bytes[index + 1])) << 8;
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    if (rest == 2) text.push_back(kAlphabet[(group >> 6) & 63]);
  }
  return text;
}

}  // namespace calmora
