/*
 * Tests the rules for callers that come in through this machine's network address, and sets them
 * against loopback calls. SetUp takes the host part from the first reachable address, and
 * call_from_network sends requests there, while the inherited call() supplies the local side. On a
 * machine without a network address the tests are skipped.
 */
#include "lan_fixture.h"

#include "lan/address_probe.h"

namespace calmora::lan::testing {
namespace {

// Requests that reach the server through this machine's own network address
// arrive from that address, not from the loopback one.
class NetworkCallerTest : public LanServerTest {
 protected:
  void SetUp() override {
    LanServerTest::SetUp();
    auto addresses = reachable_addresses(port_);
    if (addresses.empty()) GTEST_SKIP() << "this machine has no network address";
    // Cuts at the last colon, which leaves the host without the port.
    network_host_ = addresses[0].substr(0, addresses[0].rfind(':'));
  }

  HttpReply call_from_network(const std::string& method, const std::string& target, const std::string& token = "",
                              const std::optional<Json>& body = std::nullopt) {
    Headers headers;
    // An empty token sends no authorization header at all, rather than an empty one.
    if (!token.empty()) headers.emplace_back("authorization", "Bearer " + token);
    return http_call(port_, method, target, body ? std::optional<std::string>(body->dump()) : std::nullopt, headers,
                     network_host_);
  }

  std::string network_host_;
};

TEST_F(NetworkCallerTest, AddressesNameThisMachinesNetworkAddressAndPort) {
  auto addresses = reachable_addresses(port_);
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0], network_host_ + ":" + std::to_string(port_));
  // rfind with position 0 tests for a prefix, so the address must not begin with 127.
  EXPECT_NE(network_host_.rfind("127.", 0), 0u);
}

TEST_F(NetworkCallerTest, JoinRequestsAreAnsweredOnlyFromThisComputer) {
  Registered desktop = register_desktop("desktop-0001");
  EXPECT_EQ(call_from_network("GET", "/pair/requests").json(), Json({{"error", "local_only"}}));
  // The desktop's valid token does not help from the network; the same token works over loopback
  // below.
  EXPECT_EQ(call_from_network("GET", "/pair/requests", desktop.token).status, 403u);
  EXPECT_EQ(call_from_network("POST", "/pair/requests/some-id", "", Json{{"allow", true}}).status, 403u);
  EXPECT_EQ(call("GET", "/pair/requests", desktop.token).status, 200u);
}

TEST_F(NetworkCallerTest, ReRegistrationFromTheNetworkStartsAloneAndCutsOldConnections) {
  Registered desktop = register_device("desktop-0001", "linux");
  Registered phone = pair_into(desktop, "phone-0001");
  auto live = connect_live(phone);

  // The phone presents its valid token, but from the network that does not keep it in the account.
  // It gets a new account, its old token stops working and its open connection is closed.
  HttpReply again = call_from_network("POST", "/auth/device", phone.token,
                                      Json{{"deviceId", "phone-0001"}, {"platform", "android"}, {"name", "Pixel"}});
  ASSERT_EQ(again.status, 201u);
  EXPECT_NE(again.json()["accountId"], desktop.account_id);
  EXPECT_EQ(call("GET", "/auth/device", phone.token).status, 401u);
  LiveClient::Frame close = live->receive();
  EXPECT_TRUE(close.closed);
  EXPECT_EQ(close.close_code, 1008);
  EXPECT_EQ(close.close_reason, "unauthorized");

  // Even the newest token does not carry the account over, so a third registration makes yet
  // another one.
  HttpReply third = call_from_network("POST", "/auth/device", again.json()["token"],
                                      Json{{"deviceId", "phone-0001"}, {"platform", "android"}, {"name", "Pixel"}});
  EXPECT_NE(third.json()["accountId"], again.json()["accountId"]);
  EXPECT_EQ(call("GET", "/devices", desktop.token).json()["devices"].size(), 1u);
}

TEST_F(NetworkCallerTest, EachNetworkAddressHoldsAtMostThirtyTwoConnections) {
  std::vector<std::unique_ptr<RawConnection>> held;
  // The connections stay idle; being open is enough to count against the limit.
  for (int index = 0; index < 32; ++index) held.push_back(std::make_unique<RawConnection>(port_, network_host_));
  RawConnection refused(port_, network_host_);
  refused.write("GET /health HTTP/1.1\r\nHost: " + network_host_ + "\r\n\r\n");
  // The 33rd connection is closed without any HTTP answer, so there is no status to look at.
  EXPECT_EQ(refused.read_until_closed(), "");
  EXPECT_EQ(call("GET", "/health").status, 200u) << "this computer still gets in";

  held.pop_back();
  HttpReply after;
  // The place comes free as the server notices the closed connection.
  for (int attempt = 0; attempt < 200 && after.status != 200; ++attempt) {
    try {
      after = call_from_network("GET", "/health");
    } catch (const std::exception&) {
    }
  }
  EXPECT_EQ(after.status, 200u);
}

}  // namespace
}  // namespace calmora::lan::testing
