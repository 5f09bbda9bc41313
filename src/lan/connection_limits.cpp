/*
 * Keeps a total, a network total and a count per network address under one lock. Each successful
 * take needs one give_back with the same arguments.
 */
#include "lan/connection_limits.h"

namespace calmora::lan {

bool ConnectionLimits::take(const std::string& address, bool loopback) {
  std::lock_guard hold(lock_);
  if (open_ >= rules_.most) return false;
  if (!loopback) {
    int& from_address = open_by_network_address_[address];
    // The default rules leave 512 - 64 = 448 places to the network.
    if (open_from_network_ >= rules_.most - rules_.kept_for_loopback ||
        from_address >= rules_.most_per_network_address) {
      // The lookup above made this zero entry, so a refused address must not leave it behind.
      if (from_address == 0) open_by_network_address_.erase(address);
      return false;
    }
    ++from_address;
    ++open_from_network_;
  }
  ++open_;
  return true;
}

void ConnectionLimits::give_back(const std::string& address, bool loopback) {
  std::lock_guard hold(lock_);
  --open_;
  if (loopback) return;
  --open_from_network_;
  auto found = open_by_network_address_.find(address);
  if (found != open_by_network_address_.end() && --found->second == 0) open_by_network_address_.erase(found);
}

}  // namespace calmora::lan
