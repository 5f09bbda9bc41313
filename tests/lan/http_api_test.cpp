/*
 * Tests the LAN server's HTTP interface from outside, with real requests and raw bytes sent to the
 * server that the LanServerTest fixture provides. Most tests register or pair devices first, send
 * requests with the tokens they got, and compare status and JSON, sometimes also the store file or
 * the messages on a live connection. Time comes from the fixture's clock_, so timeouts pass only
 * when a test moves it. A few tests reach into the server's core to prepare or watch its state and
 * hold its lock while they do. Limits are checked close to their edges, and several tests follow a
 * refusal with a request that must still work.
 */
#include "lan_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/log.h"
#include "common/sha256.h"
#include "lan/computer_name.h"

namespace calmora::lan::testing {
namespace {

using HttpApiTest = LanServerTest;

TEST_F(HttpApiTest, HealthAnswersWithoutAToken) {
  HttpReply reply = call("GET", "/health");
  ASSERT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.header("content-type"), "application/json");
  Json body = reply.json();
  EXPECT_EQ(body["status"], "ok");
  EXPECT_EQ(body["app"], "calmora");
  EXPECT_EQ(body["db"], "local");
  EXPECT_EQ(body["dbLatencyMs"], 0);
  // The exact time can be expected because the test clock stands still. The body check after it
  // compares only the beginning, since the name that follows depends on the computer.
  EXPECT_EQ(body["serverNowUtc"], "2024-05-01T12:34:56.789Z");
  // Keys in ascending byte order, compact.
  EXPECT_EQ(reply.body.rfind(R"({"app":"calmora","db":"local","dbLatencyMs":0,"name":)", 0), 0u) << reply.body;
}

TEST_F(HttpApiTest, UnknownPathsAndWrongMethodsGetEmptyAnswers) {
  HttpReply unknown = call("GET", "/nothing");
  EXPECT_EQ(unknown.status, 404u);
  EXPECT_TRUE(unknown.body.empty());
  HttpReply wrong = call("PUT", "/sessions");
  EXPECT_EQ(wrong.status, 405u);
  EXPECT_TRUE(wrong.body.empty());
  // A path that exists for another method gives 405. An empty device id matches no route and gives
  // 404, and /live without a WebSocket upgrade gives 400.
  EXPECT_EQ(call("POST", "/devices/x").status, 405u);
  EXPECT_EQ(call("GET", "/devices/").status, 404u);
  EXPECT_EQ(call("GET", "/live").status, 400u);
}

TEST_F(HttpApiTest, CrossOriginPermissionOnlyForTheAppsOrigins) {
  Headers preflight = {{"origin", "calmora://localhost"},
                       {"access-control-request-method", "GET"},
                       {"access-control-request-headers", "authorization"}};
  HttpReply allowed = call("OPTIONS", "/sessions", "", std::nullopt, preflight);
  EXPECT_EQ(allowed.status, 200u);
  EXPECT_EQ(allowed.header("access-control-allow-origin"), "calmora://localhost");
  EXPECT_EQ(allowed.header("access-control-allow-methods"), "GET,POST,PUT,DELETE,OPTIONS");
  EXPECT_EQ(allowed.header("access-control-allow-headers"), "authorization,content-type");
  EXPECT_EQ(allowed.header("vary"), "origin, access-control-request-method, access-control-request-headers");

  // The UI's development server counts only in builds made for development.
  preflight[0].second = "http://localhost:5173";
#ifdef CALMORA_DEV_SERVER_ORIGIN
  EXPECT_EQ(call("OPTIONS", "/sessions", "", std::nullopt, preflight).header("access-control-allow-origin"),
            "http://localhost:5173");
#else
  EXPECT_EQ(call("OPTIONS", "/sessions", "", std::nullopt, preflight).header("access-control-allow-origin"), "");
#endif

  preflight[0].second = "http://evil.example";
  // A refused preflight is recognised by its missing permission headers, which make the browser
  // withhold the real request.
  HttpReply refused = call("OPTIONS", "/sessions", "", std::nullopt, preflight);
  EXPECT_EQ(refused.header("access-control-allow-origin"), "");
  EXPECT_EQ(refused.header("access-control-allow-methods"), "");

  for (const char* origin : {"calmora://localhost", "http://calmora.localhost", "https://calmora.localhost"}) {
    HttpReply simple = call("GET", "/health", "", std::nullopt, {{"origin", origin}});
    EXPECT_EQ(simple.header("access-control-allow-origin"), origin);
  }
  // A request without an Origin header does not come from a cross-origin page, so no permission is
  // added to its answer.
  EXPECT_EQ(call("GET", "/health").header("access-control-allow-origin"), "");
}

TEST_F(HttpApiTest, RequestsFromAnotherWebOriginAreRefused) {
  // A page in a browser on this computer comes from loopback like the app;
  // only its origin tells it apart.
  for (const char* method : {"GET", "POST"}) {
    HttpReply reply = call(method, "/auth/device", "", std::string(R"({"deviceId":"d","platform":"ios"})"),
                           {{"origin", "http://evil.example"}});
    // The refusal covers the request itself and not just the permission headers: a browser may
    // send a simple request without a preflight and merely hide the answer from the page.
    EXPECT_EQ(reply.status, 403u) << method;
    EXPECT_EQ(reply.json(), Json({{"error", "forbidden_origin"}}));
  }
  // Browsers send the text null as the origin of pages without one of their own, such as sandboxed
  // frames; it counts as foreign.
  EXPECT_EQ(call("GET", "/health", "", std::nullopt, {{"origin", "null"}}).status, 403u);
  EXPECT_EQ(call("GET", "/health", "", std::nullopt, {{"origin", "calmora://localhost"}}).status, 200u);
}

TEST_F(HttpApiTest, CursorsAreCheckedBeforeAuthentication) {
  // These requests carry no token, so the status shows which check came first: 400 for a bad
  // cursor, 401 for one that passed.
  EXPECT_EQ(call("GET", "/sessions?since=-1").json(), Json({{"error", "invalid_cursor"}}));
  EXPECT_EQ(call("GET", "/preferences?since=abc").status, 400u);
  // This is 2^64, one more than an unsigned 64-bit number can hold, and it is refused instead of
  // wrapping round to 0.
  EXPECT_EQ(call("GET", "/sessions?since=18446744073709551616").status, 400u);
  // %2B is an escaped plus sign, so the cursor reads as +5 and is valid. An empty cursor passes as
  // well.
  EXPECT_EQ(call("GET", "/sessions?since=%2B5").status, 401u);
  EXPECT_EQ(call("GET", "/sessions?since=").status, 401u);

  Registered phone = register_device("phone-0001");
  for (int index = 1; index <= 6; ++index) {
    ASSERT_EQ(call("POST", "/sessions", phone.token, Json{{"id", "s" + std::to_string(index)}}).status, 201u);
  }
  // A bare + in the query stays a plus sign and is not turned into a space, so this means 5 and
  // leaves only s6.
  Json after_five = call("GET", "/sessions?since=+5", phone.token).json();
  ASSERT_EQ(after_five["sessions"].size(), 1u);
  EXPECT_EQ(after_five["sessions"][0]["id"], "s6");
  EXPECT_EQ(call("GET", "/sessions?since=%2B5", phone.token).json()["cursor"], 6);
}

TEST_F(HttpApiTest, PagesFollowTheLimitAndSayWhetherMoreFollow) {
  Registered phone = register_device("phone-0001");
  for (int index = 1; index <= 3; ++index) {
    call("POST", "/sessions", phone.token, Json{{"id", "s" + std::to_string(index)}});
  }
  struct Case {
    std::string query;
    std::size_t count;
    bool has_more;
  };
  // A limit of 0 is raised to 1, and one that is no number falls back to the default. hasMore is
  // true whenever the page is full, so limit=3 over exactly three sessions says true and the next
  // read, since=3, comes back empty with false.
  const Case cases[] = {{"limit=0", 1, true}, {"limit=ten", 3, false},       {"limit=5000", 3, false},
                        {"limit=3", 3, true}, {"since=3&limit=3", 0, false}, {"limit=2", 2, true}};
  for (const Case& c : cases) {
    Json page = call("GET", "/sessions?" + c.query, phone.token).json();
    EXPECT_EQ(page["sessions"].size(), c.count) << c.query;
    EXPECT_EQ(page["hasMore"], c.has_more) << c.query;
  }
  // An empty page repeats the cursor it was asked with, so a client that stores it does not fall
  // back to the start.
  EXPECT_EQ(call("GET", "/sessions?since=3&limit=3", phone.token).json()["cursor"], 3);
}

TEST_F(HttpApiTest, TheFirstVersionOfASessionWins) {
  Registered phone = register_device("phone-0001");
  Registered stranger = register_device("phone-0002");
  // The server does not keep the client's cursor or lateLiftCount: 99 is replaced by the assigned
  // number 1, and 7 comes back as 0.
  Json body = {{"id", "s1"}, {"cursor", 99}, {"lateLiftCount", 7}, {"score", 80}};
  HttpReply created = call("POST", "/sessions", phone.token, body);
  EXPECT_EQ(created.status, 201u);
  EXPECT_EQ(created.json(), Json({{"id", "s1"}, {"cursor", 1}, {"created", true}}));
  // The same id with another score is acknowledged with 200 and the old cursor, so a client can
  // repeat a request whose answer it lost. The stored score stays 80.
  body["score"] = 10;
  HttpReply repeated = call("POST", "/sessions", phone.token, body);
  EXPECT_EQ(repeated.status, 200u);
  EXPECT_EQ(repeated.json(), Json({{"id", "s1"}, {"cursor", 1}, {"created", false}}));
  // Session ids are unique across all accounts, so a second account cannot reuse one.
  HttpReply foreign = call("POST", "/sessions", stranger.token, body);
  EXPECT_EQ(foreign.status, 409u);
  EXPECT_EQ(foreign.json(), Json({{"error", "id_belongs_to_another_account"}}));

  Json stored = call("GET", "/sessions", phone.token).json()["sessions"][0];
  EXPECT_EQ(stored,
            Json({{"id", "s1"}, {"cursor", 1}, {"lateLiftCount", 0}, {"score", 80}, {"accountId", phone.account_id}}));

  EXPECT_EQ(call("POST", "/sessions", phone.token, Json::array()).json(), Json({{"error", "invalid_session"}}));
  // A body of the wrong type gets the bare error, while a missing or empty id also names the
  // field.
  EXPECT_EQ(call("POST", "/sessions", phone.token, Json{{"id", ""}}).json(),
            Json({{"error", "invalid_session"}, {"field", "id"}, {"detail", "id is required"}}));
  EXPECT_EQ(call("POST", "/sessions", "", Json{{"id", "s2"}}).status, 401u);
}

TEST_F(HttpApiTest, PreferencesFollowTheLastWriterWithDeviceIdsBreakingTies) {
  Registered phone = register_device("phone-0001");
  const std::string at = "2024-05-01T00:00:00.000Z";
  auto put = [&](Json entries) { return call("PUT", "/preferences", phone.token, Json{{"preferences", entries}}); };

  // The first four writes carry the same time, so only the device ids can decide between them.
  Json first = put({{"theme", {{"value", "dark"}, {"updatedAt", at}, {"deviceId", "b-device"}}}}).json();
  EXPECT_EQ(first["accepted"], Json({"theme"}));
  EXPECT_EQ(first["cursor"], 1);
  // a-device sorts below b-device and loses. The answer returns the stored entry, so the client
  // can take over the winning value.
  Json lower = put({{"theme", {{"value", "light"}, {"updatedAt", at}, {"deviceId", "a-device"}}}}).json();
  EXPECT_EQ(lower["accepted"], Json::array());
  EXPECT_EQ(lower["rejected"]["theme"], Json({{"value", "dark"}, {"updatedAt", at}, {"deviceId", "b-device"}}));
  // An exact repeat is rejected as well: an entry has to beat the stored one, not merely equal it.
  Json same = put({{"theme", {{"value", "dark"}, {"updatedAt", at}, {"deviceId", "b-device"}}}}).json();
  EXPECT_TRUE(same["rejected"].contains("theme"));
  Json higher = put({{"theme", {{"value", "blue"}, {"updatedAt", at}, {"deviceId", "c-device"}}}}).json();
  EXPECT_EQ(higher["accepted"], Json({"theme"}));
  // The two rejected writes used up no sequence number, so this second accepted write gets 2.
  EXPECT_EQ(higher["cursor"], 2);
  // A later time wins whatever the device id. The entry names none, so the sender's own id is
  // filled in, and null is a value like any other, different from a missing one.
  Json newer = put({{"theme", {{"value", nullptr}, {"updatedAt", "2024-05-02T00:00:00.000Z"}}}}).json();
  EXPECT_EQ(newer["accepted"], Json({"theme"}));

  Json read = call("GET", "/preferences?since=2", phone.token).json();
  EXPECT_EQ(read["preferences"]["theme"],
            Json({{"value", nullptr}, {"updatedAt", "2024-05-02T00:00:00.000Z"}, {"deviceId", "phone-0001"}}));
  EXPECT_EQ(read["cursor"], 3);
  EXPECT_TRUE(call("GET", "/preferences?since=3", phone.token).json()["preferences"].empty());
}

TEST_F(HttpApiTest, AnInvalidPreferenceEntryStopsTheWrite) {
  Registered phone = register_device("phone-0001");
  const std::string at = "2024-05-01T00:00:00.000Z";
  // Entry b is valid and a is not. The whole request fails and names a, and the read after it
  // shows that b was not stored either.
  HttpReply stopped =
      call("PUT", "/preferences", phone.token,
           Json{{"preferences", {{"b", {{"value", 1}, {"updatedAt", at}}}, {"a", {{"updatedAt", at}}}}}});
  EXPECT_EQ(stopped.status, 400u);
  EXPECT_EQ(stopped.json(), Json({{"error", "entry_missing_value"}, {"key", "a"}}));
  EXPECT_TRUE(call("GET", "/preferences", phone.token).json()["preferences"].empty());

  struct Case {
    Json body;
    Json error;
  };
  // A missing or null body gets the same error as a list in place of the object, and an updatedAt
  // that is not text counts as missing.
  const Case cases[] = {
      {Json{{"preferences", Json::array()}}, Json{{"error", "preferences must be an object"}}},
      {Json(nullptr), Json{{"error", "preferences must be an object"}}},
      {Json{{"preferences", {{"k", 5}}}}, Json{{"error", "invalid_entry"}, {"key", "k"}}},
      {Json{{"preferences", {{"k", {{"value", 1}, {"updatedAt", 5}}}}}},
       Json{{"error", "entry_missing_updated_at"}, {"key", "k"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(call("PUT", "/preferences", phone.token, c.body).json(), c.error);
}

TEST_F(HttpApiTest, ExportListsEveryDeviceOfTheAccountAsAnAttachment) {
  Registered desktop = register_device("desktop-0001", "linux");
  Registered phone = pair_into(desktop, "phone-0001");
  call("POST", "/sessions", phone.token, Json{{"id", "s1"}, {"b", 1}});
  // One second on, the time of the unpairing can be told apart from that of the registration:
  // 56.789 becomes 57.789.
  clock_.advance(1000);
  ASSERT_EQ(call("DELETE", "/devices/phone-0001", desktop.token).status, 200u);
  HttpReply exported = call("GET", "/account/export", desktop.token);
  ASSERT_EQ(exported.status, 200u);
  EXPECT_EQ(exported.header("content-disposition"), "attachment; filename=\"calmora-export.json\"");
  Json document = exported.json();
  EXPECT_EQ(document["exportVersion"], 1);
  EXPECT_EQ(document["account"], Json({{"id", desktop.account_id}}));
  // The export still lists the unpaired phone, with the time it was revoked.
  ASSERT_EQ(document["devices"].size(), 2u);
  EXPECT_EQ(document["devices"][0]["revokedAtUtc"], nullptr);
  EXPECT_EQ(document["devices"][1]["revokedAtUtc"], "2024-05-01T12:34:57.789Z");
  // Sessions are exported as the client sent them, without the cursor and account id that GET
  // /sessions adds.
  EXPECT_EQ(document["sessions"], Json::parse(R"([{"b":1,"id":"s1"}])"));
  EXPECT_EQ(document["notCollected"],
            "Kept on your own computer by the Calmora desktop app; nothing was sent anywhere else.");
}

TEST_F(HttpApiTest, UnpairingKeepsTheLastDeviceAndTellsTheLiveConnections) {
  Registered desktop = register_device("desktop-0001", "linux");
  // The only device of an account cannot be unpaired, which would leave nobody able to reach its
  // data.
  EXPECT_EQ(call("DELETE", "/devices/desktop-0001", desktop.token).json(), Json({{"error", "last_device"}}));
  EXPECT_EQ(call("DELETE", "/devices/nobody-here", desktop.token).json(), Json({{"error", "unknown_device"}}));
  Registered phone = pair_into(desktop, "phone-0001");
  // Both connections must be open before the unpairing, because what they receive from it is
  // checked below.
  auto desktop_live = connect_live(desktop);
  auto phone_live = connect_live(phone);

  // The phone unpairs itself with its own token, so byDeviceId in the desktop's notice is the
  // phone too.
  HttpReply unpaired = call("DELETE", "/devices/phone-0001", phone.token);
  ASSERT_EQ(unpaired.status, 200u) << unpaired.body;
  EXPECT_EQ(unpaired.json(),
            Json({{"id", "phone-0001"}, {"unpaired", true}, {"historyPreserved", true}, {"socketsClosed", 1}}));
  // The farewell message has to arrive before the close frame, since nothing can follow that one.
  // 1008 is the WebSocket code for a policy violation.
  Json farewell = phone_live->next();
  EXPECT_EQ(farewell["type"], "unpaired");
  EXPECT_EQ(farewell["reason"], "unpaired");
  LiveClient::Frame close = phone_live->receive();
  EXPECT_TRUE(close.closed);
  EXPECT_EQ(close.close_code, 1008);
  EXPECT_EQ(close.close_reason, "unpaired");
  Json notice = desktop_live->next();
  EXPECT_EQ(notice["type"], "device_unpaired");
  EXPECT_EQ(notice["deviceId"], "phone-0001");
  EXPECT_EQ(notice["byDeviceId"], "phone-0001");

  EXPECT_EQ(call("GET", "/devices", phone.token).status, 401u);
  // Unpairing again is no error: the answer says it was already done, so a repeated request does
  // no harm.
  EXPECT_EQ(call("DELETE", "/devices/phone-0001", desktop.token).json(),
            Json({{"id", "phone-0001"}, {"unpaired", true}, {"alreadyUnpaired", true}}));
  // Unlike the export, the device list leaves out unpaired devices.
  EXPECT_EQ(call("GET", "/devices", desktop.token).json()["devices"].size(), 1u);
}

TEST_F(HttpApiTest, DeletingTheAccountRemovesEverythingOfIt) {
  Registered desktop = register_device("desktop-0001", "linux");
  Registered phone = pair_into(desktop, "phone-0001");
  Registered stranger = register_device("phone-0002");
  call("POST", "/sessions", phone.token, Json{{"id", "s1"}});
  call("POST", "/sessions", stranger.token, Json{{"id", "s2"}});
  call("PUT", "/preferences", desktop.token, Json{{"preferences", {{"k", {{"value", 1}, {"updatedAt", "t"}}}}}});
  auto live = connect_live(phone);

  // The token alone is not enough to delete an account: the body has to repeat that account's own
  // id.
  EXPECT_EQ(call("DELETE", "/account", desktop.token, Json{{"confirmAccountId", stranger.account_id}}).json(),
            Json({{"error", "confirm_account_id_mismatch"}}));
  HttpReply deleted = call("DELETE", "/account", desktop.token, Json{{"confirmAccountId", desktop.account_id}});
  ASSERT_EQ(deleted.status, 200u);
  // The counts cover only this account: the desktop and the phone, s1 and the key k, but not the
  // stranger's device or s2.
  EXPECT_EQ(deleted.json()["deleted"], Json({{"devices", 2}, {"sessions", 1}, {"preferences", 1}}));
  EXPECT_EQ(deleted.json()["deletedAtUtc"], "2024-05-01T12:34:56.789Z");
  // The first frame here is already the close, with no message before it as there is for an
  // unpairing.
  LiveClient::Frame close = live->receive();
  EXPECT_TRUE(close.closed);
  EXPECT_EQ(close.close_code, 1008);
  EXPECT_EQ(close.close_reason, "account_deleted");
  EXPECT_EQ(call("GET", "/auth/device", desktop.token).status, 401u);
  EXPECT_EQ(call("GET", "/sessions", stranger.token).json()["sessions"].size(), 1u);

  // The file is searched as plain text to show that the deletion reached the disk and not just the
  // server's memory.
  std::ifstream file(store_path());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str().find("desktop-0001"), std::string::npos);
}

TEST_F(HttpApiTest, TheStoreIsSavedAfterEachChangeAndHoldsNoToken) {
  Registered phone = register_device("phone-0001");
  call("POST", "/sessions", phone.token, Json{{"id", "x"}, {"a", 1}});
  call("PUT", "/preferences", phone.token, Json{{"preferences", {{"k", {{"value", 1}, {"updatedAt", "t"}}}}}});
  // The file is loaded apart from the running server. Sessions and preferences share one counter:
  // the session took 1, the preference 2, and next_seq holds the last number given out.
  Store saved = load_store(store_path());
  EXPECT_EQ(saved.port, port_);
  EXPECT_EQ(saved.next_seq, 2u);
  ASSERT_EQ(saved.devices.size(), 1u);
  EXPECT_EQ(saved.sessions.at(0).seq, 1u);
  EXPECT_EQ(saved.prefs.at(0).seq, 2u);
  std::ifstream file(store_path());
  std::stringstream text;
  text << file.rdbuf();
  // The token must not appear anywhere in the file, in any field.
  EXPECT_EQ(text.str().find(phone.token), std::string::npos);
  EXPECT_NE(text.str().find(R"("body":{"a":1,"id":"x"})"), std::string::npos);
  // The store is written to this temporary name first, so a leftover would mean the write did not
  // run to its end.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "lan-sync.json.tmp"));
}

TEST_F(HttpApiTest, BodiesOverOneMebibyteAreRefusedUnread) {
  Registered phone = register_device("phone-0001");
  // 1100000 bytes of padding are over the limit of 1048576, and the Content-Length header says so
  // before the body is read.
  HttpReply refused = call("POST", "/sessions", phone.token, Json{{"id", "big"}, {"pad", std::string(1100000, 'x')}});
  EXPECT_EQ(refused.status, 413u);
  EXPECT_EQ(refused.json(), Json({{"error", "payload_too_large"}}));
  // A chunked body declares no total length, so the limit must be applied to the chunks. 100001 in
  // hexadecimal is 1048577, one byte too many.
  std::string chunked =
      raw_exchange(port_, "POST /sessions HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n" +
                              std::string(0x100001, 'x') + "\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.rfind("HTTP/1.1 413", 0), 0u) << chunked.substr(0, 200);
  EXPECT_EQ(call("POST", "/sessions", phone.token, Json{{"id", "small"}}).status, 201u);
}

TEST_F(HttpApiTest, ARequestWhoseHeadersTakeThirtySecondsIsDropped) {
  RawConnection slow(port_);
  // The empty line that ends the headers is left out, so the server keeps waiting for the rest.
  slow.write("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  // The connection is still open after 50 ms of real time because the server's clock has not
  // moved.
  EXPECT_FALSE(slow.read_until_closed(std::chrono::milliseconds(50)));
  std::optional<std::string> received;
  // The server may start its wait only after a move of the clock; move it until the drop shows.
  for (int moves = 0; moves < 100 && !received; ++moves) {
    clock_.advance(30000);
    received = slow.read_until_closed(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(received);
  // The connection is closed without an answer, not even an error status.
  EXPECT_EQ(*received, "");
}

TEST_F(HttpApiTest, ConnectionsBeyondFiveHundredTwelveAreClosedAtOnce) {
  std::vector<std::unique_ptr<RawConnection>> held;
  // The connections send nothing; being open is enough to take a place. All come from this
  // computer, which may use all 512.
  for (int index = 0; index < 512; ++index) held.push_back(std::make_unique<RawConnection>(port_));
  RawConnection refused(port_);
  refused.write("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // The connection past the limit gets no HTTP answer, although its request is complete.
  EXPECT_EQ(refused.read_until_closed(), "");
  HttpReply after;
  held.clear();
  // The places come free as the server notices the closed connections.
  for (int attempt = 0; attempt < 200 && after.status != 200; ++attempt) {
    try {
      // While the places are still taken the call throws, which only means another attempt.
      after = call("GET", "/health");
    } catch (const std::exception&) {
    }
  }
  EXPECT_EQ(after.status, 200u);
}

TEST_F(HttpApiTest, KeepAliveConnectionsServeSeveralRequestsAndAskedContinuation) {
  RawConnection connection(port_);
  // All three requests go out in one write, so the server has to keep the bytes left over after
  // each. The second announces a body and asks for permission first; its empty object then fails
  // for lack of a platform. The third asks for the close that ends the read below.
  connection.write(
      "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
      "POST /auth/device HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n{}"
      "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  std::optional<std::string> received = connection.read_until_closed();
  ASSERT_TRUE(received);
  EXPECT_NE(received->find("HTTP/1.1 200 OK"), std::string::npos);
  EXPECT_NE(received->find("HTTP/1.1 100 Continue"), std::string::npos);
  EXPECT_NE(received->find(R"({"error":"invalid_platform"})"), std::string::npos);
  EXPECT_NE(received->find("HTTP/1.1 404 Not Found"), std::string::npos);
}

// Builds valid JSON of the given array depth: nested(2) gives [[0]].
std::string nested(std::size_t depth, const std::string& inside = "0") {
  return std::string(depth, '[') + inside + std::string(depth, ']');
}

TEST_F(HttpApiTest, BodiesNestedDeeperThanSixtyFourLevelsAreRefusedAsNotJson) {
  Registered phone = register_device("phone-0001");
  struct Case {
    std::string body;
    unsigned status;
  };
  // The object itself is the first level.
  const Case cases[] = {
      {R"({"id":"deep","x":)" + nested(100000) + "}", 400},
      {R"({"id":"too-deep","x":)" + nested(64) + "}", 400},
      {R"({"id":"deep-enough","x":)" + nested(63) + "}", 201},
      {R"({"id":"brackets-in-text","x":")" + std::string(100, '[') + R"("})", 201},
  };
  // The object adds one level: 64 arrays make 65 and are refused, 63 make exactly 64 and pass.
  // Brackets inside a string don't count as levels. The body with 100000 levels would exhaust the
  // stack of a parser that recursed without a bound.
  for (const Case& c : cases) {
    HttpReply reply = http_call(port_, "POST", "/sessions", c.body, {{"authorization", "Bearer " + phone.token}});
    EXPECT_EQ(reply.status, c.status) << c.body.substr(0, 40);
    if (c.status == 400) {
      EXPECT_EQ(reply.json(), Json({{"error", "invalid_session"}}));
    }
  }
  // Too deep a body is treated like one that is not JSON, so registration complains about the
  // platform it could not find.
  HttpReply registration = http_call(port_, "POST", "/auth/device", nested(100000));
  EXPECT_EQ(registration.json(), Json({{"error", "invalid_platform"}}));
  // Only the two bodies answered with 201 were stored.
  EXPECT_EQ(call("GET", "/sessions", phone.token).json()["sessions"].size(), 2u);
}

TEST_F(HttpApiTest, RecordsOverSixtyFourKibibytesAreRefused) {
  Registered phone = register_device("phone-0001");
  // 70000 bytes are over the 65536 allowed for one record but far below the limit for a body, so
  // this 413 comes from the record check, as its error name shows.
  HttpReply session = call("POST", "/sessions", phone.token, Json{{"id", "big"}, {"pad", std::string(70000, 'x')}});
  EXPECT_EQ(session.status, 413u);
  EXPECT_EQ(session.json()["error"], "session_too_large");
  EXPECT_FALSE(session.json()["detail"].get<std::string>().empty());
  Json preference = {{"preferences", {{"k", {{"value", std::string(70000, 'x')}, {"updatedAt", "t"}}}}}};
  HttpReply refused = call("PUT", "/preferences", phone.token, preference);
  EXPECT_EQ(refused.status, 413u);
  EXPECT_EQ(refused.json()["error"], "preference_too_large");
  // A request can hold several preferences, so the answer names the one that was too large.
  EXPECT_EQ(refused.json()["key"], "k");
  EXPECT_TRUE(call("GET", "/sessions", phone.token).json()["sessions"].empty());
  EXPECT_EQ(call("POST", "/sessions", phone.token, Json{{"id", "fits"}, {"pad", std::string(60000, 'x')}}).status,
            201u);
}

TEST_F(HttpApiTest, AnAccountKeepsAtMostTwentyThousandSessionsAThousandPreferencesAndThirtyTwoMebibytes) {
  // A store with one account at each limit, served by a second server.
  Store full;
  auto add_device = [&](const std::string& id, const std::string& account, const std::string& token) {
    // The store holds the hash of a token while requests send the token itself, so the test keeps
    // the plain text for its calls.
    full.devices.push_back({id, account, "ios", id, sha256_hex(token), 1, 1, std::nullopt});
  };
  add_device("phone-many", "acc-many", "token-many");
  add_device("phone-large", "acc-large", "token-large");
  // The records go straight into the store, each with the next sequence number, as the server
  // would assign them.
  for (int index = 0; index < 20000; ++index) {
    full.sessions.push_back({++full.next_seq, "acc-many", Json{{"id", "s" + std::to_string(index)}}, 0});
  }
  for (int index = 0; index < 1000; ++index) {
    full.prefs.push_back({"acc-many", "k" + std::to_string(index), 1, "t", "phone-many", ++full.next_seq, 0});
  }
  // The JSON around the padding takes 22 bytes, so each session has 65536 and 512 of them make
  // exactly 32 MiB. This account meets the size limit long before the limit on sessions.
  for (int index = 0; index < 512; ++index) {
    char id[8];
    std::snprintf(id, sizeof id, "b%03d", index);
    // {"id":"b000","pad":"..."} written as exactly 64 KiB.
    full.sessions.push_back({++full.next_seq, "acc-large", Json{{"id", id}, {"pad", std::string(65536 - 22, 'x')}}, 0});
  }
  std::filesystem::create_directories(folder_.path() / "full");
  save_store(full, folder_.path() / "full" / "lan-sync.json");
  auto started = start_server(folder_.path() / "full" / "lan-sync.json", clock_, {0});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<LanServer>>(started));
  auto& server = *std::get<std::unique_ptr<LanServer>>(started);
  std::uint16_t port = 0;
  {
    // The port is read from the second server's own store, under the lock, because that server is
    // already running.
    std::lock_guard hold(server.core().lock);
    port = server.core().state.store.port;
  }
  auto post = [&](const std::string& token, const Json& body, const std::string& method = "POST",
                  const std::string& target = "/sessions") {
    return http_call(port, method, target, body.dump(), {{"authorization", "Bearer " + token}});
  };
  // The same small session is refused for two different reasons: the first account has too many
  // sessions, the second too many bytes.
  for (const std::string token : {"token-many", "token-large"}) {
    HttpReply refused = post(token, Json{{"id", "one-more"}});
    EXPECT_EQ(refused.status, 507u) << token;
    EXPECT_EQ(refused.json()["error"], "account_storage_full");
  }
  // Repeating a stored id adds nothing, so it has to be recognised before the limit is checked.
  EXPECT_EQ(post("token-many", Json{{"id", "s1"}}).status, 200u) << "a stored session is still acknowledged";
  Json another = {{"preferences", {{"new-key", {{"value", 1}, {"updatedAt", "t"}}}}}};
  HttpReply preference = post("token-many", another, "PUT", "/preferences");
  EXPECT_EQ(preference.status, 507u);
  EXPECT_EQ(preference.json()["key"], "new-key");
  // Replacing an existing key leaves the count at 1000 and is allowed. Times are compared as text
  // here, so "u" is later than "t".
  Json replaced = {{"preferences", {{"k1", {{"value", 2}, {"updatedAt", "u"}}}}}};
  EXPECT_EQ(post("token-many", replaced, "PUT", "/preferences").json()["accepted"], Json({"k1"}));
}

TEST_F(HttpApiTest, OtherRequestsGoOnWhileTheStoreFileIsWritten) {
  // Registration saves the store too, so it must finish before the pipe is in place or it would
  // block.
  Registered phone = register_device("phone-0001");
  // A pipe in the place of the temporary file holds the writer until the test reads it.
  const auto pipe = folder_.path() / "lan-sync.json.tmp";
  // Opening a pipe for writing blocks until someone opens it for reading, which stops the save at
  // a known point for as long as the test needs.
  ASSERT_EQ(std::system(("mkfifo '" + pipe.string() + "'").c_str()), 0);
  std::optional<HttpReply> stored;
  std::thread writer([&] {
    try {
      stored = call("POST", "/sessions", phone.token, Json{{"id", "s1"}});
    } catch (const std::exception&) {
    }
  });
  // Once the session is in the store, its write is under way (the lock is free
  // unless the write holds it, and then the test fails below anyway).
  for (int wait = 0; wait < 200; ++wait) {
    // try_to_lock keeps the test itself from hanging if the server holds the lock during the
    // write.
    std::unique_lock hold(server_->core().lock, std::try_to_lock);
    if (hold.owns_lock() && !server_->core().state.store.sessions.empty()) break;
    // The lock is given up before the sleep; held through it, the test would block the very
    // request it waits for.
    hold = {};
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The session is in memory slightly before the save starts, so this gives the writer time to
  // reach the pipe.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  HttpReply health;
  // A failed call must not leave the test here: the pipe still has to be opened and the thread
  // joined, since destroying a joinable thread ends the program.
  try {
    health = call("GET", "/health");
  } catch (const std::exception&) {
  }
  HttpReply sessions_meanwhile;
  try {
    sessions_meanwhile = call("GET", "/sessions", phone.token);
  } catch (const std::exception&) {
  }
  std::ifstream(pipe, std::ios::binary).get();  // lets the blocked write go on
  writer.join();
  // The results are checked only after the join, for the same reason.
  EXPECT_EQ(health.status, 200u);
  EXPECT_EQ(sessions_meanwhile.status, 200u);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, 201u);
}

TEST_F(HttpApiTest, OnlyThisComputersAddressesAndNamesAreAcceptedAsHost) {
  const std::string port = ":" + std::to_string(port_);
  struct Case {
    std::string host;
    bool accepted;
  };
  // Host is compared as a whole after an optional port is split off, and names are matched without
  // regard to case. A known address as the beginning of a longer name, a second port or a number
  // over 255 is not enough. Checking Host stops a web page whose own name has been made to resolve
  // to this computer.
  std::vector<Case> cases = {
      {"127.0.0.1" + port, true},
      {"192.168.1.20:47600", true},
      {"localhost" + port, true},
      {"LocalHost", true},
      {"[::1]" + port, true},
      {"evil.example" + port, false},
      {"127.0.0.1.evil.example", false},
      {"localhost:80:80", false},
      {"256.1.1.1", false},
      {"[::1]evil", false},
  };
  // The computer's own names differ from machine to machine, so they are added at run time.
  for (const std::string& name : own_host_names()) cases.push_back({name + port, true});
  // The upgrade request is complete apart from the Host, so a 403 on /live can only come from the
  // Host rule.
  const std::string upgrade =
      "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
      "Sec-WebSocket-Version: 13\r\n";
  for (const Case& c : cases) {
    std::string answer =
        raw_exchange(port_, "GET /health HTTP/1.1\r\nHost: " + c.host + "\r\nConnection: close\r\n\r\n");
    // The first 12 characters are the protocol version and the status code.
    EXPECT_EQ(answer.substr(0, 12), c.accepted ? "HTTP/1.1 200" : "HTTP/1.1 403") << c.host;
    if (c.accepted) continue;
    EXPECT_NE(answer.find(R"({"error":"forbidden_host"})"), std::string::npos) << c.host;
    std::string upgraded = raw_exchange(port_, "GET /live HTTP/1.1\r\nHost: " + c.host + "\r\n" + upgrade + "\r\n");
    EXPECT_EQ(upgraded.substr(0, 12), "HTTP/1.1 403") << c.host;
  }
}

// A connection that fails is logged with what the server was doing and for
// whom; one that simply ends is not.
TEST_F(HttpApiTest, FailedConnectionsAreLoggedAndPlainEndsAreNot) {
  // The expected warnings are for the default threshold; another setting could hide them or add
  // lines.
  if (log_threshold() != LogLevel::Info) GTEST_SKIP() << "CALMORA_LOG sets another threshold";
  struct Case {
    std::string bytes;
    std::string logged;
  };
  // The first request is answered and closed in the normal way and must log nothing. The others
  // break off while being read, so their lines name that step, the address and the reason.
  const Case cases[] = {
      {"GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", ""},
      {"GET /health HTTP/1.1\r\nContent-Length: x\r\n\r\n",
       "calmora: warning: read a request (127.0.0.1): bad Content-Length\n"},
      {"GET /health HTTP/7.1\r\n\r\n", "calmora: warning: read a request (127.0.0.1): bad version\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    raw_exchange(port_, c.bytes);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.logged) << c.bytes;
  }
}

TEST_F(HttpApiTest, LiveUpgradesFollowTheOriginRule) {
  Registered phone = register_device("phone-0001");
  // The token travels in the query because a browser's WebSocket cannot set an Authorization
  // header.
  const std::string target = "/live?token=" + phone.token;
  EXPECT_THROW(LiveClient(port_, target, {{"origin", "http://evil.example"}}), std::exception);
  // The port is part of an origin, so another port on the same address is still foreign.
  EXPECT_THROW(LiveClient(port_, target, {{"origin", "http://127.0.0.1:1"}}), std::exception);
  // Besides the app's origin, the server's own address with its actual port is allowed, for live
  // connections and plain requests alike.
  for (const std::string& origin : {std::string("calmora://localhost"), "http://127.0.0.1:" + std::to_string(port_)}) {
    LiveClient allowed(port_, target, {{"origin", origin}});
    EXPECT_EQ(allowed.next()["type"], "hello") << origin;
  }
  EXPECT_EQ(call("GET", "/health", "", std::nullopt, {{"origin", "http://127.0.0.1:" + std::to_string(port_)}}).status,
            200u);
}

TEST_F(HttpApiTest, AClientThatStopsReadingIsDroppedWhenAnAnswerWaitsThirtySeconds) {
  Registered phone = register_device("phone-0001");
  {
    // About 5 MB in each answer, more than the connection's buffers hold while
    // the client reads nothing: the server is soon stuck writing the first one.
    std::lock_guard hold(server_->core().lock);
    // 80 sessions of 60000 bytes make about 4.8 MB. They go straight into memory, and the lock is
    // released at the end of the block, before the first request needs it.
    for (int index = 0; index < 80; ++index) {
      server_->core().state.store.sessions.push_back(
          {static_cast<std::uint64_t>(index + 1), phone.account_id,
           Json{{"id", "s" + std::to_string(index)}, {"pad", std::string(60000, 'x')}}, 0});
    }
  }
  // Ten answers would come to about 48 MB, far more than can wait unread, so the server cannot
  // finish them all.
  const int requests = 10;
  std::string pipelined;
  for (int index = 0; index < requests; ++index) {
    pipelined +=
        "GET /sessions?limit=1000 HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + phone.token + "\r\n\r\n";
  }
  RawConnection reader(port_);
  reader.write(pipelined);
  // This is real time for the server to fill the buffers and block in its write before the clock
  // begins to move.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The client reads nothing while the server's clock passes the write limit,
  // until a write of its own finds the connection gone.
  for (int moves = 0; moves < 500; ++moves) {
    // 31 seconds are just past the limit of 30. The move is repeated because the server may begin
    // its wait only after an earlier one.
    clock_.advance(31000);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    try {
      // Writing is how the client learns of the drop without reading: once the server has closed
      // the connection, a write fails.
      reader.write("\r\n");
    } catch (const std::exception&) {
      break;
    }
  }
  // Reading starts only now and yields whatever was already buffered, then the end of the
  // connection.
  std::optional<std::string> received = reader.read_until_closed(std::chrono::seconds(5));
  ASSERT_TRUE(received) << "the connection is still open";
  std::size_t answers = 0;
  for (auto at = received->find("HTTP/1.1 200"); at != std::string::npos; at = received->find("HTTP/1.1 200", at + 1)) {
    ++answers;
  }
  // Some answers may have arrived in full, but all ten would mean the server had waited for the
  // client after all.
  EXPECT_LT(answers, static_cast<std::size_t>(requests));
}

TEST_F(HttpApiTest, TheFirewallRuleCanGoOnceNoPhoneIsPaired) {
  // The desktop is registered in its own way here, as the computer the server runs on; only its
  // account counts for the notifications below.
  Registered desktop = register_desktop("desktop-0001");
  Registered first = pair_into(desktop, "phone-0001");
  Registered second = pair_into(desktop, "phone-0002");
  ASSERT_EQ(call("DELETE", "/devices/phone-0001", desktop.token).status, 200u);
  EXPECT_EQ(no_phone_left_, 0) << "one phone is still paired";
  // The last phone unpairs itself this time: what matters is that none is left, not who asked for
  // it.
  ASSERT_EQ(call("DELETE", "/devices/phone-0002", second.token).status, 200u);
  EXPECT_EQ(no_phone_left_, 1);

  // Another account's unpairings do not count; deleting this computer's account does.
  Registered stranger = register_device("stranger-0001");
  Registered strangers_phone = pair_into(stranger, "stranger-0002");
  ASSERT_EQ(call("DELETE", "/devices/stranger-0002", stranger.token).status, 200u);
  EXPECT_EQ(no_phone_left_, 1);
  // The account gets a phone again, so deleting it once more goes from one phone to none and the
  // counter rises to 2.
  pair_into(desktop, "phone-0003");
  ASSERT_EQ(call("DELETE", "/account", desktop.token, Json{{"confirmAccountId", desktop.account_id}}).status, 200u);
  EXPECT_EQ(no_phone_left_, 2);
}

}  // namespace
}  // namespace calmora::lan::testing
