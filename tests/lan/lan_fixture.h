#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "lan/lan_lifecycle.h"
#include "lan/lan_server.h"
#include "lan_client.h"
#include "manual_clock.h"
#include "temp_folder.h"

namespace calmora::lan::testing {

struct Registered {
  std::string device_id;
  std::string token;
  std::string account_id;
};

// A real server on a free loopback port with its store in a fresh folder and a
// clock that only the test moves.
class LanServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = start_server(store_path(), clock_, {0}, [this] { ++no_phone_left_; });
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<LanServer>>(started));
    server_ = std::move(std::get<std::unique_ptr<LanServer>>(started));
    std::lock_guard hold(server_->core().lock);
    port_ = server_->core().state.store.port;
  }

  void TearDown() override { server_.reset(); }

  std::filesystem::path store_path() const { return folder_.path() / "lan-sync.json"; }

  HttpReply call(const std::string& method, const std::string& target, const std::string& token = "",
                 const std::optional<Json>& body = std::nullopt, Headers headers = {}) {
    if (!token.empty()) headers.emplace_back("authorization", "Bearer " + token);
    return http_call(port_, method, target, body ? std::optional<std::string>(body->dump()) : std::nullopt, headers);
  }

  // Registers over HTTP; an id registered before needs its current token.
  Registered register_device(const std::string& id, const std::string& platform = "ios",
                             const std::string& current_token = "") {
    HttpReply reply =
        call("POST", "/auth/device", current_token, Json{{"deviceId", id}, {"platform", platform}, {"name", id}});
    EXPECT_EQ(reply.status, 201u) << reply.body;
    Json body = reply.json();
    return {id, body.value("token", ""), body.value("accountId", "")};
  }

  // This computer's own device, registered the way the app does it (through
  // the command bridge, which the server reaches here directly).
  Registered register_desktop(const std::string& id, const std::optional<std::string>& held_token = std::nullopt) {
    ApiResponse answer = register_desktop_on(*server_, {id, "linux", "Calmora on desktop", held_token});
    EXPECT_LT(answer.status, 300u) << answer.body.dump();
    return {id, answer.body.value("token", ""), answer.body.value("accountId", "")};
  }

  // A second device that joins the first one's account with a pairing code.
  Registered pair_into(const Registered& owner, const std::string& id) {
    Registered joining = register_device(id, "android");
    std::string code = call("POST", "/pair/code", owner.token).json()["code"];
    HttpReply claim = call("POST", "/pair/claim", joining.token, Json{{"code", code}});
    EXPECT_EQ(claim.status, 200u) << claim.body;
    joining.account_id = owner.account_id;
    return joining;
  }

  std::unique_ptr<LiveClient> connect_live(const Registered& device) {
    auto client = std::make_unique<LiveClient>(port_, "/live?token=" + device.token);
    Json hello = client->next();
    EXPECT_EQ(hello["type"], "hello");
    return client;
  }

  ManualClock clock_;
  std::atomic<int> no_phone_left_{0};  // times the server said that no phone is paired any more
  calmora::testing::TempFolder folder_;
  std::unique_ptr<LanServer> server_;
  std::uint16_t port_ = 0;
};

}  // namespace calmora::lan::testing
