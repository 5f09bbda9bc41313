#pragma once

#include <map>
#include <mutex>
#include <string>

namespace calmora::lan {

// How many connections the server holds open at once: a few per address on
// the network, so that one host cannot take every place, and some places that
// only this computer can use, so that the app's own page always gets in.
struct ConnectionLimitRules {
  int most = 512;
  int kept_for_loopback = 64;
  int most_per_network_address = 32;
};

class ConnectionLimits {
 public:
  explicit ConnectionLimits(ConnectionLimitRules rules = {}) : rules_(rules) {}

  // Takes a place for a new connection from `address`; false when there is
  // none for it (the connection is then closed at once).
  bool take(const std::string& address, bool loopback);
  // Gives back a place that `take` gave.
  void give_back(const std::string& address, bool loopback);

 private:
  ConnectionLimitRules rules_;
  std::mutex lock_;
  int open_ = 0;
  int open_from_network_ = 0;
  std::map<std::string, int> open_by_network_address_;
};

}  // namespace calmora::lan
