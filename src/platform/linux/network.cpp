/*
 * Lists the IPv4 networks of the interfaces that are up and not loopback, as network/prefix text;
 * a failed interface query gives an empty list.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <bit>

#include "platform/network.h"

namespace calmora::platform {

std::vector<std::string> local_ipv4_subnets() {
  std::vector<std::string> subnets;
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return subnets;
  for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    auto address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    auto mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
    in_addr network{htonl(address & mask)};
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &network, text, sizeof text) == nullptr) continue;
    std::string subnet = std::string(text) + "/" + std::to_string(std::popcount(mask));
    // Two interfaces on one network give the same text, which is kept once.
    if (std::find(subnets.begin(), subnets.end(), subnet) == subnets.end()) subnets.push_back(subnet);
  }
  ::freeifaddrs(interfaces);
  return subnets;
}

}  // namespace calmora::platform
