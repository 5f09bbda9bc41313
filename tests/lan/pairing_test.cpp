/*
 * Tests registration, bearer tokens and the two ways into another account: a six-digit code that
 * the phone claims, and a join request that the desktop answers. Each test registers its devices
 * over HTTP, carries the returned tokens and codes into the next calls and compares statuses and
 * JSON. The manual clock takes codes, requests and attempt limits past their time. A few tests
 * reach into the server's state under its lock, to set up what no request here could.
 */
#include "lan_fixture.h"

namespace calmora::lan::testing {
namespace {

using PairingTest = LanServerTest;

TEST_F(PairingTest, RegistrationChecksPlatformIdAndName) {
  struct Case {
    Json body;
    unsigned status;
    std::string error_or_name;
  };
  // Ids are trimmed before they are measured: eight characters pass, seven and 65 do not. A blank
  // name falls back to one made from the platform, and platform names are case-sensitive. A body
  // that is no object lacks both fields and is reported as a bad platform, so the platform is
  // checked before the id.
  const Case cases[] = {
      {Json{{"deviceId", "  abcdefgh  "}, {"platform", "ios"}, {"name", "   "}}, 201, "Calmora on ios"},
      {Json{{"deviceId", "abcdefg"}, {"platform", "ios"}}, 400, "invalid_device_id"},
      {Json{{"deviceId", std::string(65, 'x')}, {"platform", "ios"}}, 400, "invalid_device_id"},
      {Json{{"deviceId", "abcdefgh"}, {"platform", "Android"}}, 400, "invalid_platform"},
      {Json{{"deviceId", 12345678}, {"platform", "linux"}}, 400, "invalid_device_id"},
      {Json("not an object"), 400, "invalid_platform"},
  };
  for (const Case& c : cases) {
    HttpReply reply = call("POST", "/auth/device", "", c.body);
    ASSERT_EQ(reply.status, c.status) << c.body.dump() << " " << reply.body;
    if (c.status != 201) {
      EXPECT_EQ(reply.json(), Json({{"error", c.error_or_name}}));
      continue;
    }
    Json answer = reply.json();
    EXPECT_EQ(answer["deviceId"], "abcdefgh");
    EXPECT_EQ(answer["token"].get<std::string>().size(), 43u);
    Json devices = call("GET", "/devices", answer["token"]).json()["devices"];
    EXPECT_EQ(devices.at(0)["name"], c.error_or_name);
    EXPECT_EQ(devices.at(0)["isCurrent"], true);
  }
  // Text that is not JSON gets the same answer as a body without fields, not a parse error.
  HttpReply garbage = http_call(port_, "POST", "/auth/device", std::string("{oops"));
  EXPECT_EQ(garbage.json(), Json({{"error", "invalid_platform"}}));
}

TEST_F(PairingTest, LoopbackReRegistrationKeepsTheAccountAndReplacesTheToken) {
  Registered first = register_device("desktop-0001", "linux");
  // Passes the current token, which a device needs to register its id again.
  Registered second = register_device("desktop-0001", "linux", first.token);
  EXPECT_EQ(first.account_id, second.account_id);
  EXPECT_EQ(call("GET", "/auth/device", first.token).status, 401u);
  HttpReply me = call("GET", "/auth/device", second.token);
  EXPECT_EQ(me.status, 200u);
  EXPECT_EQ(me.json()["platform"], "linux");
  EXPECT_TRUE(me.json().contains("serverNowUtc"));
}

TEST_F(PairingTest, OnlyWellFormedBearerHeadersAuthenticate) {
  Registered device = register_device("phone-0001");
  struct Case {
    std::string header;
    unsigned status;
  };
  // The scheme may be in any case, be followed by several spaces or a tab, and have blanks around
  // the whole value. Exactly one token has to follow it. The last case puts a non-ASCII letter
  // right after the scheme, which must not be taken for a blank.
  const Case cases[] = {
      {"Bearer " + device.token, 200},
      {"bearer  " + device.token, 200},
      {"BEARER\t" + device.token, 200},
      {"  Bearer " + device.token + "  ", 200},
      {"Bearer " + device.token + " extra", 401},
      {"Token " + device.token, 401},
      {"Bearer", 401},
      {device.token, 401},
      {"Bearer " + device.token + "x", 401},
      {"Bearer\xc3\xa9 " + device.token, 401},
  };
  for (const Case& c : cases) {
    HttpReply reply = call("GET", "/auth/device", "", std::nullopt, {{"authorization", c.header}});
    EXPECT_EQ(reply.status, c.status) << c.header;
    if (c.status == 401) {
      EXPECT_EQ(reply.json(), Json({{"error", "unauthorized"}}));
    }
  }
  EXPECT_EQ(call("GET", "/auth/device").status, 401u);
}

TEST_F(PairingTest, ClaimingACodeMovesSessionsAndDropsTheOldAccountsPreferences) {
  Registered desktop = register_device("desktop-0001", "linux");
  // Without a code the phone starts in an account of its own, which gives the claim something to
  // move and something to drop.
  Registered phone = register_device("phone-0001", "android");
  ASSERT_EQ(call("POST", "/sessions", phone.token, Json{{"id", "s1"}}).status, 201u);
  Json prefs = {{"preferences", {{"theme", {{"value", "dark"}, {"updatedAt", "2024-01-01T00:00:00.000Z"}}}}}};
  ASSERT_EQ(call("PUT", "/preferences", phone.token, prefs).status, 200u);

  HttpReply code = call("POST", "/pair/code", desktop.token);
  ASSERT_EQ(code.status, 201u);
  EXPECT_EQ(code.json()["code"].get<std::string>().size(), 6u);
  EXPECT_EQ(code.json()["expiresInSec"], 120);
  HttpReply claim = call("POST", "/pair/claim", phone.token, Json{{"code", code.json()["code"]}});
  ASSERT_EQ(claim.status, 200u) << claim.body;
  // One session moves. The preferences are dropped rather than merged, as the empty result further
  // down shows.
  EXPECT_EQ(claim.json(), Json({{"accountId", desktop.account_id}, {"movedSessions", 1}, {"resetCursor", true}}));

  Json sessions = call("GET", "/sessions", desktop.token).json()["sessions"];
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["accountId"], desktop.account_id);
  EXPECT_TRUE(call("GET", "/preferences", phone.token).json()["preferences"].empty());
  EXPECT_EQ(call("GET", "/devices", desktop.token).json()["devices"].size(), 2u);

  // The code worked a moment ago, so this 404 shows that it can be used only once.
  HttpReply again = call("POST", "/pair/claim", phone.token, Json{{"code", code.json()["code"]}});
  EXPECT_EQ(again.status, 404u);
  EXPECT_EQ(again.json(), Json({{"error", "invalid_or_expired"}}));
}

TEST_F(PairingTest, ANewCodeReplacesTheIssuersUnusedOneOnly) {
  Registered desktop = register_device("desktop-0001", "linux");
  Registered other = register_device("desktop-0002", "linux");
  std::string old_other = call("POST", "/pair/code", other.token).json()["code"];
  std::string first = call("POST", "/pair/code", desktop.token).json()["code"];
  std::string second = call("POST", "/pair/code", desktop.token).json()["code"];
  Registered phone = register_device("phone-0001");
  // Codes are random, so the new one can equal the old one; then the old digits would rightly
  // work.
  if (first != second) {
    EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", first}}).status, 404u);
  }
  EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", old_other}}).json()["accountId"], other.account_id);
}

TEST_F(PairingTest, CodesExpireAfterTwoMinutes) {
  Registered desktop = register_device("desktop-0001", "linux");
  Registered phone = register_device("phone-0001");
  std::string code = call("POST", "/pair/code", desktop.token).json()["code"];
  // Exactly the 120 s a code lasts, so at the limit itself it is already invalid.
  clock_.advance(120000);
  EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", code}}).status, 404u);
}

TEST_F(PairingTest, WrongCodesAreLimitedToTwentyAMinutePerCaller) {
  Registered desktop = register_device("desktop-0001", "linux");
  Registered phone = register_device("phone-0001");
  std::string code = call("POST", "/pair/code", desktop.token).json()["code"];
  // Picks a well-formed code that cannot be the real one.
  std::string wrong = code == "000000" ? "000001" : "000000";
  // Malformed codes do not use up attempts: after these and the numeric one below, twenty wrong
  // codes still get 404 and only the next gets 429.
  for (const char* malformed : {"12345", "12345a", " 12345", "1234567"}) {
    EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", malformed}}).json(),
              Json({{"error", "invalid_code_format"}}));
  }
  EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", 123456}}).status, 400u);
  for (int attempt = 0; attempt < 20; ++attempt) {
    ASSERT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", wrong}}).status, 404u) << attempt;
  }
  HttpReply limited = call("POST", "/pair/claim", phone.token, Json{{"code", wrong}});
  EXPECT_EQ(limited.status, 429u);
  EXPECT_EQ(limited.json(), Json({{"error", "too_many_attempts"},
                                  {"detail", "Too many wrong codes. Wait a minute, then ask for a new code."}}));
  // While the limit holds, the right code is refused as well, so an answer cannot reveal a correct
  // guess.
  EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", code}}).status, 429u);
  // After 60 s the caller may try again, and the code, good for 120 s, is still valid.
  clock_.advance(60000);
  EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", code}}).status, 200u);
}

TEST_F(PairingTest, ACodePresentedWhileUnclaimableWearsOut) {
  Registered desktop = register_device("desktop-0001", "linux");
  Registered phone = register_device("phone-0001");
  std::string code = call("POST", "/pair/code", desktop.token).json()["code"];
  {
    std::lock_guard hold(server_->core().lock);
    server_->core().state.pair_codes.at(0).used = true;
  }
  for (int attempt = 0; attempt < 5; ++attempt) call("POST", "/pair/claim", phone.token, Json{{"code", code}});
  {
    std::lock_guard hold(server_->core().lock);
    auto& entry = server_->core().state.pair_codes.at(0);
    EXPECT_EQ(entry.attempts, 5u);
    // With the mark taken away again, only the five counted attempts can explain the 404 below.
    // Five is also far from the twenty that would give 429.
    entry.used = false;
  }
  EXPECT_EQ(call("POST", "/pair/claim", phone.token, Json{{"code", code}}).status, 404u);
}

TEST_F(PairingTest, JoinRequestsAreListedAnsweredAndLimited) {
  Registered desktop = register_desktop("desktop-0001");
  Registered phone = register_device("phone-0001");
  // The second request replaces this one, so the list below holds one entry with the second id.
  call("POST", "/pair/request", phone.token);
  HttpReply asked = call("POST", "/pair/request", phone.token);
  ASSERT_EQ(asked.status, 201u);
  EXPECT_EQ(asked.json()["expiresInSec"], 120);
  EXPECT_FALSE(asked.json()["computerName"].get<std::string>().empty());
  std::string request_id = asked.json()["requestId"];

  Json listed = call("GET", "/pair/requests", desktop.token).json()["requests"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["requestId"], request_id);
  EXPECT_EQ(listed[0]["name"], "phone-0001");
  EXPECT_EQ(listed[0]["platform"], "ios");

  EXPECT_EQ(call("GET", "/pair/request/" + request_id, phone.token).json(),
            Json({{"status", "pending"}, {"accountId", nullptr}}));
  // Only the device that asked can follow its request; for another one it does not exist, even for
  // the desktop that may answer it.
  EXPECT_EQ(call("GET", "/pair/request/" + request_id, desktop.token).status, 404u);
  HttpReply approved = call("POST", "/pair/requests/" + request_id, desktop.token, Json{{"allow", true}});
  ASSERT_EQ(approved.status, 200u) << approved.body;
  EXPECT_EQ(approved.json(), Json({{"status", "approved"}, {"accountId", desktop.account_id}, {"movedSessions", 0}}));
  EXPECT_EQ(call("GET", "/pair/request/" + request_id, phone.token).json(),
            Json({{"status", "approved"}, {"accountId", desktop.account_id}}));
  EXPECT_EQ(call("GET", "/auth/device", phone.token).json()["accountId"], desktop.account_id);

  Registered late = register_device("phone-0002");
  std::string late_id = call("POST", "/pair/request", late.token).json()["requestId"];
  // Only a real boolean true allows the phone in. The string "yes" counts as a refusal.
  EXPECT_EQ(call("POST", "/pair/requests/" + late_id, desktop.token, Json{{"allow", "yes"}}).json(),
            Json({{"status", "denied"}}));
  EXPECT_EQ(call("GET", "/pair/request/" + late_id, late.token).json()["status"], "denied");
}

TEST_F(PairingTest, AnswersComeTooLateAfterTwoMinutes) {
  Registered desktop = register_desktop("desktop-0001");
  Registered phone = register_device("phone-0001");
  std::string request_id = call("POST", "/pair/request", phone.token).json()["requestId"];
  // One second past the 120 s. The desktop can no longer answer, while the phone is told that the
  // request expired.
  clock_.advance(121000);
  EXPECT_EQ(call("POST", "/pair/requests/" + request_id, desktop.token, Json{{"allow", true}}).status, 404u);
  EXPECT_EQ(call("GET", "/pair/request/" + request_id, phone.token).json()["status"], "expired");
}

TEST_F(PairingTest, ASixthWaitingPhoneIsRefused) {
  // Each request comes from a different device, because a second one from the same phone would
  // replace its first.
  for (int index = 0; index < 5; ++index) {
    Registered phone = register_device("phone-000" + std::to_string(index));
    ASSERT_EQ(call("POST", "/pair/request", phone.token).status, 201u);
  }
  Registered sixth = register_device("phone-0009");
  HttpReply refused = call("POST", "/pair/request", sixth.token);
  EXPECT_EQ(refused.status, 429u);
  EXPECT_EQ(refused.json()["detail"], "Too many phones are waiting. Answer them on the computer, then try again.");
}

TEST_F(PairingTest, OnlyThisComputersAppActsForItAndARegisteredIdNeedsItsToken) {
  Registered desktop = register_desktop("desktop-0001");
  Registered phone = register_device("phone-0001");
  std::string request_id = call("POST", "/pair/request", phone.token).json()["requestId"];

  // Another program on this computer calls from loopback too, as a device of its own.
  Registered program = register_device("program-0001", "linux");
  // Coming from loopback is not enough: the token must also be that of the registered desktop app.
  EXPECT_EQ(call("GET", "/pair/requests", program.token).json(), Json({{"error", "local_only"}}));
  EXPECT_EQ(call("POST", "/pair/requests/" + request_id, program.token, Json{{"allow", true}}).status, 403u);
  const Json desktop_id = {{"deviceId", "desktop-0001"}, {"platform", "linux"}};
  // No token, another program's token and a phone's token all fail alike.
  for (const std::string& token : {std::string(), program.token, phone.token}) {
    HttpReply taken = call("POST", "/auth/device", token, desktop_id);
    EXPECT_EQ(taken.status, 409u) << token;
    EXPECT_EQ(taken.json(), Json({{"error", "device_exists"}}));
  }

  // The refused attempts changed nothing: the desktop keeps its token and account, and the request
  // still waits for its answer.
  EXPECT_EQ(call("GET", "/auth/device", desktop.token).json()["accountId"], desktop.account_id);
  EXPECT_EQ(call("GET", "/pair/requests", desktop.token).json()["requests"].size(), 1u);
  EXPECT_EQ(call("POST", "/pair/requests/" + request_id, desktop.token, Json{{"allow", true}}).json()["accountId"],
            desktop.account_id);
}

TEST_F(PairingTest, TheAppRegistersThisComputerAgainWithOrWithoutItsToken) {
  Registered first = register_desktop("desktop-0001");
  EXPECT_EQ(load_store(store_path()).desktop_device_id, "desktop-0001");
  // With its valid token the desktop app gets the same token back, whereas an ordinary device gets
  // a new one each time.
  Registered kept = register_desktop("desktop-0001", first.token);
  EXPECT_EQ(kept.token, first.token);
  EXPECT_EQ(kept.account_id, first.account_id);

  // The app lost its token: it gets a new one and stays in its account.
  Registered renewed = register_desktop("desktop-0001", "not-the-token");
  EXPECT_NE(renewed.token, first.token);
  EXPECT_EQ(renewed.account_id, first.account_id);
  EXPECT_EQ(call("GET", "/auth/device", first.token).status, 401u);

  // A phone unpaired the computer: the app comes back into the same account.
  Registered phone = pair_into(renewed, "phone-0001");
  ASSERT_EQ(call("DELETE", "/devices/desktop-0001", phone.token).status, 200u);
  Registered back = register_desktop("desktop-0001", renewed.token);
  EXPECT_NE(back.token, renewed.token);
  EXPECT_EQ(back.account_id, first.account_id);
  // The phone and the returned desktop, so the account was neither left nor doubled.
  EXPECT_EQ(call("GET", "/devices", back.token).json()["devices"].size(), 2u);
}

// A claim from another address of this computer: another caller.
HttpReply claim_from(std::uint16_t port, const std::string& address, const Registered& device,
                     const std::string& code) {
  // The last argument is the address the call comes from. On Linux the whole 127 block is
  // loopback, so one machine can play several callers.
  return http_call(port, "POST", "/pair/claim", Json{{"code", code}}.dump(),
                   {{"authorization", "Bearer " + device.token}}, "127.0.0.1", address);
}

TEST_F(PairingTest, OneCallersWrongCodesDoNotLockOthersOut) {
  Registered desktop = register_desktop("desktop-0001");
  Registered phone = register_device("phone-0001");
  Registered guesser = register_device("guesser-0001");
  std::string code = call("POST", "/pair/code", desktop.token).json()["code"];
  std::string wrong = code == "000000" ? "000001" : "000000";
  for (int attempt = 0; attempt < 20; ++attempt) {
    ASSERT_EQ(claim_from(port_, "127.0.0.2", guesser, wrong).status, 404u) << attempt;
  }
  // The guesser has used up its twenty attempts, so even the right code gets 429 from this
  // address.
  EXPECT_EQ(claim_from(port_, "127.0.0.2", guesser, code).status, 429u);
  // Twenty wrong codes stay below the fifty that retire a code, so another address can still claim
  // it.
  HttpReply claimed = claim_from(port_, "127.0.0.1", phone, code);
  EXPECT_EQ(claimed.status, 200u) << claimed.body;
}

TEST_F(PairingTest, ACodeIsRetiredAfterFiftyWrongCodesFromAnyone) {
  Registered desktop = register_desktop("desktop-0001");
  Registered phone = register_device("phone-0001");
  Registered guesser = register_device("guesser-0001");
  std::string code = call("POST", "/pair/code", desktop.token).json()["code"];
  std::string wrong = code == "000000" ? "000001" : "000000";
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Twenty attempts per address keep each caller under its own limit: attempts 0 to 19 come from
    // .2, 20 to 39 from .3 and 40 to 49 from .4.
    const std::string address = "127.0.0." + std::to_string(2 + attempt / 20);
    ASSERT_EQ(claim_from(port_, address, guesser, wrong).status, 404u) << attempt;
  }
  // This caller has made no wrong guess, so the refusal comes from the retired code and not from a
  // caller's limit.
  EXPECT_EQ(claim_from(port_, "127.0.0.1", phone, code).json(), Json({{"error", "invalid_or_expired"}}));
  // Only the old code is retired; a new one works at once.
  std::string fresh = call("POST", "/pair/code", desktop.token).json()["code"];
  EXPECT_EQ(claim_from(port_, "127.0.0.1", phone, fresh).status, 200u);
}

}  // namespace
}  // namespace calmora::lan::testing
