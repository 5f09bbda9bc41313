#pragma once

#include <string>
#include <vector>

namespace calmora::lan {

// The subnets among `subnets` ("192.168.1.0/24") that hold the IPv4 address
// `address` ("192.168.1.20").
std::vector<std::string> subnets_holding(const std::string& address, const std::vector<std::string>& subnets);

}  // namespace calmora::lan
