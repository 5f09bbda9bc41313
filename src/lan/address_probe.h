#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calmora::lan {

// The address a phone can reach this computer at, as "192.168.1.20:PORT": the
// local IPv4 address the system would use toward 8.8.8.8, 192.168.1.1 or
// 10.0.0.1 (first usable answer; no packet is sent). Empty without a network.
std::vector<std::string> reachable_addresses(std::uint16_t port);

// That address without a port ("192.168.1.20"); nullopt without a network.
std::optional<std::string> network_address();

}  // namespace calmora::lan
