/*
 * Turns the bytes of secure_random_bytes into an unbiased number or a UUID in text form; a failure
 * there passes through to the caller.
 */
#include "common/secure_random.h"

#include <cstring>

namespace calmora {

std::uint32_t secure_random_below(std::uint32_t bound) {
  // Values at or above the largest multiple of bound would favour small results.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    std::uint32_t value = 0;
    std::string bytes = secure_random_bytes(sizeof value);
    std::memcpy(&value, bytes.data(), sizeof value);
    // For bound 10 the limit is 4294967290, so the top six values are drawn again. More than half
    // of all values pass for any bound.
    if (value < limit) return value % bound;
  }
}

std::string random_uuid_v4() {
  std::string bytes = secure_random_bytes(16);
  // The high digit becomes 4, the version.
  bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0f) | 0x40);
  // The top two bits become 10, so this digit is 8, 9, a or b.
  bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3f) | 0x80);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (index == 4 || index == 6 || index == 8 || index == 10) text.push_back('-');
    auto byte = static_cast<unsigned char>(bytes[index]);
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0f]);
  }
  return text;
}

}  // namespace calmora
