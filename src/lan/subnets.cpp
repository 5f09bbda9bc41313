/*
 * Reads dotted IPv4 text into 32-bit numbers and compares their leading bits. An address that does
 * not parse gives an empty list, while a malformed subnet is only skipped.
 */
#include "lan/subnets.h"

#include <cstdint>
#include <optional>

namespace calmora::lan {

namespace {
std::optional<std::uint32_t> ipv4_number(const std::string& text) {
  std::uint32_t number = 0;
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Refuses an empty part, and the limit of three digits keeps std::stoul within range.
    if (end == at || end - at > 3) return std::nullopt;
    unsigned value = static_cast<unsigned>(std::stoul(text.substr(at, end - at)));
    if (value > 255) return std::nullopt;
    number = (number << 8) | value;
    if (part < 3 && (end >= text.size() || text[end] != '.')) return std::nullopt;
    at = end + 1;
    if (part == 3 && end != text.size()) return std::nullopt;
  }
  return number;
}
}  // namespace

std::vector<std::string> subnets_holding(const std::string& address, const std::vector<std::string>& subnets) {
  std::vector<std::string> holding;
  auto host = ipv4_number(address);
  if (!host) return holding;
  for (const auto& subnet : subnets) {
    auto slash = subnet.find('/');
    if (slash == std::string::npos) continue;
    auto network = ipv4_number(subnet.substr(0, slash));
    const std::string prefix_text = subnet.substr(slash + 1);
    if (!network || prefix_text.empty() || prefix_text.size() > 2 ||
        prefix_text.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    int prefix = std::stoi(prefix_text);
    if (prefix > 32) continue;
    // Shifting 32 bits by 32 is undefined, so prefix 0 gets its own mask, which matches every
    // address. A prefix of 24 shifts by 8, giving 255.255.255.0.
    std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
    if ((*host & mask) == (*network & mask)) holding.push_back(subnet);
  }
  return holding;
}

}  // namespace calmora::lan
