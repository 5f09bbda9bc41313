/*
 * Takes and gives back connection places by address and checks which requests ConnectionLimits
 * refuses, first with small explicit limits and then with the defaults.
 */
#include "lan/connection_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace calmora::lan {
namespace {

TEST(ConnectionLimits, NetworkAddressesShareWhatLoopbackLeavesThemAndEachHasItsShare) {
  ConnectionLimits limits({.most = 10, .kept_for_loopback = 3, .most_per_network_address = 4});
  // Two network hosts: four places each at most, seven for the network together.
  for (int index = 0; index < 4; ++index) EXPECT_TRUE(limits.take("192.168.1.5", false)) << index;
  EXPECT_FALSE(limits.take("192.168.1.5", false));
  for (int index = 0; index < 3; ++index) EXPECT_TRUE(limits.take("192.168.1.6", false)) << index;
  // The network may hold 10 - 3 = 7 places and 4 + 3 are taken, so a third address is refused
  // although it holds none itself.
  EXPECT_FALSE(limits.take("192.168.1.7", false)) << "the rest is kept for this computer";
  for (int index = 0; index < 3; ++index) EXPECT_TRUE(limits.take("127.0.0.1", true)) << index;
  EXPECT_FALSE(limits.take("127.0.0.1", true)) << "every place is taken";

  limits.give_back("192.168.1.5", false);
  EXPECT_TRUE(limits.take("192.168.1.7", false));
  limits.give_back("127.0.0.1", true);
  // The place loopback gave back stays reserved for loopback: the network still holds its 7, so
  // only the next call gets it.
  EXPECT_FALSE(limits.take("192.168.1.8", false));
  EXPECT_TRUE(limits.take("127.0.0.1", true));
}

TEST(ConnectionLimits, TheDefaultsLetThisComputerFillEveryPlace) {
  ConnectionLimits limits;
  for (int index = 0; index < 512; ++index) ASSERT_TRUE(limits.take("127.0.0.1", true)) << index;
  EXPECT_FALSE(limits.take("127.0.0.1", true));
  // The default reserve is no upper bound for loopback, which can fill all 512 places and so leave
  // none for the network.
  EXPECT_FALSE(limits.take("192.168.1.5", false));
}

}  // namespace
}  // namespace calmora::lan
