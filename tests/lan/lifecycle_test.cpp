/*
 * Tests which port the LAN server starts on, what it saves in its store file and what the caller
 * gets when no port is left. Each fixture test works in a temporary folder of its own: it writes a
 * store there, holds or frees real ports, starts the server, then reads the store back or calls
 * /health. The last argument of start_server names the ports to try after the stored one, so a
 * test decides which ports can succeed.
 */
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lan/lan_commands.h"
#include "lan/lan_lifecycle.h"
#include "lan/store.h"
#include "lan_client.h"
#include "manual_clock.h"

namespace calmora::lan::testing {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("calmora-life-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that broke off before TearDown may have left files under the same test name.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A port the system hands out, held by a listener until released.
  tcp::acceptor occupy_free_port() {
    // Port 0 makes the system choose. The constructor binds and listens at once, so
    // local_endpoint() already gives the real number and io_ never has to run.
    tcp::acceptor acceptor(io_, tcp::endpoint(net::ip::address_v4::any(), 0));
    return acceptor;
  }

  void store_port(std::uint16_t port) {
    Store store;
    store.port = port;
    save_store(store, folder_ / "lan-sync.json");
  }

  net::io_context io_;
  std::filesystem::path folder_;
  ManualClock clock_;
};

TEST(CandidatePorts, StoredPortFirstThenTheRange) {
  auto range = pairing_port_range();
  ASSERT_EQ(range.size(), 10u);
  EXPECT_EQ(range.front(), 47600);
  EXPECT_EQ(range.back(), 47609);
  EXPECT_EQ(candidate_ports(0), range);
  auto with_stored = candidate_ports(47603);
  // The stored port is put in front but also stays in its place in the range: 1 + 10 = 11 entries.
  ASSERT_EQ(with_stored.size(), 11u);
  EXPECT_EQ(with_stored[0], 47603);
  EXPECT_EQ(with_stored[1], 47600);
}

TEST_F(LifecycleTest, TheStoredPortIsTriedFirstAndSavedAtStart) {
  std::uint16_t stored;
  {
    // Closing the probe at the end of this scope frees the port, so that the server can bind it.
    tcp::acceptor probe = occupy_free_port();
    stored = probe.local_endpoint().port();
  }
  store_port(stored);
  // The only fallback port is taken, so a successful start must have used the stored one.
  tcp::acceptor other = occupy_free_port();
  auto started = start_server(folder_ / "lan-sync.json", clock_, {other.local_endpoint().port()});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<LanServer>>(started));
  EXPECT_EQ(load_store(folder_ / "lan-sync.json").port, stored);
  EXPECT_EQ(http_call(stored, "GET", "/health").status, 200u);
}

TEST_F(LifecycleTest, NoFreePortGivesTheMessageAndLeavesNothingListening) {
  tcp::acceptor first = occupy_free_port();
  tcp::acceptor second = occupy_free_port();
  store_port(first.local_endpoint().port());
  auto started = start_server(folder_ / "lan-sync.json", clock_, {second.local_endpoint().port()});
  ASSERT_TRUE(std::holds_alternative<std::string>(started));
  EXPECT_EQ(std::get<std::string>(started),
            "No free network port for pairing. Close other copies of Calmora and try again.");
  // A failed start leaves the stored port as it was.
  EXPECT_EQ(load_store(folder_ / "lan-sync.json").port, first.local_endpoint().port());
}

TEST_F(LifecycleTest, LanStartStartsOnceAndAutostartNeedsAStoredDevice) {
  // Must come before the calls below, which take no path and find the store through this variable.
  setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  const auto store_file = folder_ / "app.calmora.desktop" / "lan-sync.json";
  EXPECT_FALSE(store_lists_a_device());
  std::filesystem::create_directories(store_file.parent_path());
  Store store;
  {
    tcp::acceptor probe = occupy_free_port();
    store.port = probe.local_endpoint().port();
  }
  store.devices.push_back({"phone-0001", "acc", "ios", "P", "00", 1, 2, 3});
  save_store(store, store_file);
  EXPECT_TRUE(store_lists_a_device());

  autostart();
  auto first = lan_start();
  // The streamed std::get runs only when the assertion fails; on success the variant holds no
  // string and it would throw.
  ASSERT_TRUE(std::holds_alternative<StartAnswer>(first)) << std::get<std::string>(first);
  EXPECT_EQ(std::get<StartAnswer>(first).port, store.port);
  EXPECT_LE(std::get<StartAnswer>(first).addresses.size(), 1u);
  store_port(1);  // a changed file does not move a running server
  auto second = lan_start();
  EXPECT_EQ(std::get<StartAnswer>(second).port, store.port);
  EXPECT_EQ(http_call(store.port, "GET", "/health").status, 200u);
}

TEST_F(LifecycleTest, ADamagedStoreIsMovedAsideBeforeTheStartWritesANewOne) {
  // This parses as JSON, but its device has nothing besides an id, and that already counts as
  // damaged.
  const std::string damaged = R"({"port":47601,"devices":[{"id":"phone-0001"}]})";
  std::ofstream(folder_ / "lan-sync.json", std::ios::binary) << damaged;
  ::testing::internal::CaptureStderr();
  auto started = start_server(folder_ / "lan-sync.json", clock_, {0});
  std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<LanServer>>(started));
  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    // rfind with position 0 looks only at the start of the name, so this is a prefix test.
    if (entry.path().filename().string().rfind("lan-sync.json.damaged-", 0) == 0) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream kept(aside[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
  EXPECT_NE(said.find("damaged"), std::string::npos);
  EXPECT_NE(load_store(folder_ / "lan-sync.json").port, 0);
}

}  // namespace
}  // namespace calmora::lan::testing
