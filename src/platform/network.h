#pragma once

#include <string>
#include <vector>

namespace calmora::platform {

// The IPv4 networks this computer is on, as "address/prefix" with the host
// bits cleared ("192.168.1.0/24"); loopback and interfaces that are down are
// left out.
std::vector<std::string> local_ipv4_subnets();

}  // namespace calmora::platform
