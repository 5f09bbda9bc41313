/*
 * Tests what a caller from another network address may do, with curl running inside a network
 * namespace. SetUp links that namespace to this machine by a veth pair, each call runs curl there
 * against the server's port, and TearDown removes the namespace. Where the namespace cannot be
 * created, the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "lan_fixture.h"

namespace calmora::lan::testing {
namespace {

// A caller on the far side of a veth pair, in a network namespace of its own:
// a real second address on this machine, reached through `ip netns exec curl`.
class NamespaceCallerTest : public LanServerTest {
 protected:
  void SetUp() override {
    LanServerTest::SetUp();
    std::random_device random;
    // Gives 1 to 250. The random parts keep runs at the same time from meeting in names or
    // subnets.
    const unsigned subnet = random() % 250 + 1;
    namespace_ = "calmora-lan-" + std::to_string(subnet) + "-" + std::to_string(random() % 100000);
    host_address_ = "10.213." + std::to_string(subnet) + ".1";
    const std::string guest_address = "10.213." + std::to_string(subnet) + ".2";
    // At most nine characters, well within the 15 that Linux allows for an interface name. The
    // guest end differs only in its last letter: cl4711h and cl4711g.
    const std::string host_link = "cl" + std::to_string(random() % 1000000) + "h";
    const std::string guest_link = host_link.substr(0, host_link.size() - 1) + "g";
    // The chain stops at the first command that fails. The guest end is moved before it gets its
    // address, because an interface loses its addresses when it changes namespace. A /30 has room
    // for exactly the two hosts, .1 and .2.
    const std::string setup = "ip netns add " + namespace_ + " && ip link add " + host_link + " type veth peer name " +
                              guest_link + " && ip link set " + guest_link + " netns " + namespace_ +
                              " && ip addr add " + host_address_ + "/30 dev " + host_link + " && ip link set " +
                              host_link + " up && ip netns exec " + namespace_ + " ip addr add " + guest_address +
                              "/30 dev " + guest_link + " && ip netns exec " + namespace_ + " ip link set " +
                              guest_link + " up";
    if (std::system((setup + " > /dev/null 2>&1").c_str()) != 0) {
      cleanup();
      // Returns from SetUp with ready_ still false, so TearDown does not clean up a second time.
      GTEST_SKIP() << "cannot create a network namespace here";
    }
    ready_ = true;
  }

  void TearDown() override {
    if (ready_) cleanup();
    LanServerTest::TearDown();
  }

  // Deleting the namespace destroys the veth end inside it, and the host end goes with it.
  void cleanup() { std::system(("ip netns del " + namespace_ + " > /dev/null 2>&1").c_str()); }

  // Status line number and body of a request made from inside the namespace.
  std::pair<int, std::string> call_from_namespace(const std::string& method, const std::string& target,
                                                  const std::string& body = "") {
    const auto output = folder_.path() / "curl-output";
    // Curl writes the body to one file and the status code to another. The body stands between
    // single quotes in a shell command, so it must not contain one itself.
    std::string command = "ip netns exec " + namespace_ + " curl -s --max-time 10 -X " + method + " -o '" +
                          output.string() + "' -w '%{http_code}' " +
                          (body.empty() ? "" : "-H 'content-type: application/json' --data '" + body + "' ") +
                          "http://" + host_address_ + ":" + std::to_string(port_) + target + " > '" +
                          (folder_.path() / "curl-status").string() + "'";
    std::system(command.c_str());
    // Stays 0 when no number can be read; curl writes 000 when it got no response, which also
    // reads as 0.
    int status = 0;
    std::ifstream(folder_.path() / "curl-status") >> status;
    std::stringstream text;
    text << std::ifstream(output).rdbuf();
    return {status, text.str()};
  }

  std::string namespace_;
  std::string host_address_;
  bool ready_ = false;
};

TEST_F(NamespaceCallerTest, LoopbackOnlyRoutesRefuseAndRegistrationStartsANewAccount) {
  Registered desktop = register_desktop("desktop-0001");
  EXPECT_EQ(call_from_namespace("GET", "/pair/requests"),
            std::make_pair(403, std::string(R"({"error":"local_only"})")));
  // No request has the id "any", yet the answer is 403 and not 404: where the caller sits is
  // checked before the id.
  EXPECT_EQ(call_from_namespace("POST", "/pair/requests/any", R"({"allow":true})").first, 403);

  auto health = call_from_namespace("GET", "/health");
  EXPECT_EQ(health.first, 200);
  auto added = call_from_namespace("POST", "/auth/device", R"({"deviceId":"phone-ns-0001","platform":"android"})");
  ASSERT_EQ(added.first, 201);
  EXPECT_NE(Json::parse(added.second)["accountId"], desktop.account_id);
  // Without its token, nobody takes a registered id over.
  auto taken = call_from_namespace("POST", "/auth/device", R"({"deviceId":"desktop-0001","platform":"linux"})");
  EXPECT_EQ(taken, std::make_pair(409, std::string(R"({"error":"device_exists"})")));
  // The refused attempt left the desktop's own token working.
  EXPECT_EQ(call("GET", "/auth/device", desktop.token).status, 200u);
}

}  // namespace
}  // namespace calmora::lan::testing
