/*
 * Tests the live WebSocket channel: who may start, command, claim and end a session, and which
 * connections hear of it. The fixture puts a desktop and a phone into one account and opens a
 * connection for each. A test sends a message on one of them, then reads the answer there and the
 * broadcast on the other. Messages arrive in order, so each expected one has to be read before the
 * next can be checked. Time moves only through the manual clock, which makes timestamps exact and
 * timeouts quick to reach.
 */
#include "lan_fixture.h"

#include "common/utc_text.h"

namespace calmora::lan::testing {
namespace {

std::string utc_of(std::int64_t ms) { return calmora::utc_text(ms); }

class LiveChannelTest : public LanServerTest {
 protected:
  void SetUp() override {
    LanServerTest::SetUp();
    desktop_ = register_device("desktop-0001", "linux");
    // Pairing comes before connecting, so that the phone's connection already belongs to the
    // desktop's account.
    phone_ = pair_into(desktop_, "phone-0001");
    desktop_live_ = connect_live(desktop_);
    phone_live_ = connect_live(phone_);
  }

  // Moves the clock in steps shorter than the read-idle limit, with every
  // client sending a frame after each step, so that the connections stay.
  void pass_time(std::int64_t ms) {
    while (ms > 0) {
      // 15 s stays below the 20 s after which a silent client is cut off. 61000 becomes four steps
      // of 15000 and one of 1000.
      std::int64_t step = std::min<std::int64_t>(ms, 15000);
      clock_.advance(step);
      ms -= step;
      desktop_live_->keep_alive();
      phone_live_->keep_alive();
    }
  }

  // Returns the first message the client gets after sending, be it session_started or an error.
  // The client must have no unread message, or that one is returned instead. The account's other
  // connections get the session_started too, so tests read it there before they go on.
  Json start(LiveClient& client, const std::string& session_id, Json extra = Json::object()) {
    extra["type"] = "session_start";
    extra["sessionId"] = session_id;
    client.send_json(extra);
    return client.next();
  }

  Registered desktop_;
  Registered phone_;
  std::unique_ptr<LiveClient> desktop_live_;
  std::unique_ptr<LiveClient> phone_live_;
};

// Runs on the base fixture, without the two ready connections, so that the greeting itself can be
// read and the account has no live session yet.
TEST_F(LanServerTest, HelloListsTheAccountsLiveSessionsAndBadTokensAreClosed) {
  Registered desktop = register_device("desktop-0001", "linux");
  LiveClient greeted(port_, "/live", {{"authorization", "Bearer " + desktop.token}});
  Json hello = greeted.next();
  EXPECT_EQ(hello, Json({{"type", "hello"},
                         {"deviceId", "desktop-0001"},
                         {"accountId", desktop.account_id},
                         {"heartbeatIntervalSec", 5},
                         {"staleAfterSec", 60},
                         {"live", Json::array()},
                         {"serverNowUtc", "2024-05-01T12:34:56.789Z"}}));

  for (const std::string target : {"/live", "/live?token=nonsense", "/live?token="}) {
    // The suffix spoils the header's token as well, so neither the header nor the query can
    // authenticate any of these.
    LiveClient refused(port_, target, {{"authorization", "Bearer " + desktop.token + "-but-query-wins"}});
    // The refusal arrives as an ordinary message first and as a close frame second, so a client
    // can read the reason either way.
    EXPECT_EQ(refused.next()["error"], "unauthorized") << target;
    LiveClient::Frame close = refused.receive();
    EXPECT_TRUE(close.closed);
    EXPECT_EQ(close.close_code, 1008);
    EXPECT_EQ(close.close_reason, "unauthorized");
  }
}

TEST_F(LiveChannelTest, MalformedMessagesAreAnsweredWithErrors) {
  struct Case {
    std::string text;
    Json error;
  };
  // The cases also fix the order of the checks. A missing or non-string sessionId is reported
  // before an unknown type, and an unknown command before an unknown session. Brackets nested
  // 100000 deep have to be refused as malformed rather than exhaust the parser's stack. An unknown
  // type is echoed cut to 64 characters, so 5000 come back as 64.
  const Case cases[] = {
      {"{not json", Json{{"type", "error"}, {"error", "malformed_json"}}},
      {R"({"type":"session_start","sessionId":"s","plannedSec":)" + std::string(100000, '[') +
           std::string(100000, ']') + "}",
       Json{{"type", "error"}, {"error", "malformed_json"}}},
      {R"({"type":")" + std::string(5000, 't') + R"(","sessionId":"s"})",
       Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "unknown message type " + std::string(64, 't')}}},
      {R"({"type":"nonsense"})",
       Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "sessionId is required"}}},
      {R"({"type":"heartbeat","sessionId":5})",
       Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "sessionId is required"}}},
      {R"({"sessionId":"s"})", Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "unknown message type "}}},
      {R"({"type":"dance","sessionId":"s"})",
       Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "unknown message type dance"}}},
      {R"({"type":"heartbeat","sessionId":"s"})",
       Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "not_owner_or_unknown_session"}}},
      {R"({"type":"join_companion","sessionId":"s"})",
       Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "unknown_session"}}},
      {R"({"type":"session_command","sessionId":"s","command":"explode"})",
       Json{{"type", "error"}, {"error", "bad_request"}, {"detail", "unknown_command"}}},
  };
  for (const Case& c : cases) {
    // One connection serves every case, so an error answer must not close it.
    phone_live_->send(c.text);
    Json answer = phone_live_->next();
    answer.erase("serverNowUtc");
    EXPECT_EQ(answer, c.error) << c.text.substr(0, 60);
  }
}

TEST_F(LiveChannelTest, StartingReachesTheWholeAccountAndAHelloListsIt) {
  // 1499.6 remaining seconds are rounded to 1500, and 2 elapsed seconds move the start back from
  // 12:34:56.789 to 12:34:54.789.
  Json started = start(*desktop_live_, "A", {{"plannedSec", 1500}, {"remainingSec", 1499.6}, {"elapsedSec", 2}});
  EXPECT_EQ(started["type"], "session_started");
  EXPECT_EQ(started["session"], Json({{"sessionId", "A"},
                                      {"ownerDeviceId", "desktop-0001"},
                                      {"startedAtUtc", "2024-05-01T12:34:54.789Z"},
                                      {"plannedSec", 1500},
                                      {"state", "running"},
                                      {"lastHeartbeatUtc", "2024-05-01T12:34:56.789Z"},
                                      {"companions", Json::array()},
                                      {"stale", false},
                                      {"remainingSec", 1500},
                                      {"remainingAtUtc", "2024-05-01T12:34:56.789Z"},
                                      {"locked", false}}));
  EXPECT_EQ(phone_live_->next()["session"]["sessionId"], "A");
  LiveClient later(port_, "/live?token=" + phone_.token);
  EXPECT_EQ(later.next()["live"].at(0)["sessionId"], "A");

  // Restarting the own session refreshes it; everyone hears of it again.
  Json again = start(*desktop_live_, "A", {{"state", "paused"}, {"locked", true}});
  EXPECT_EQ(again["session"]["state"], "paused");
  EXPECT_EQ(again["session"]["locked"], true);
  EXPECT_EQ(again["session"]["plannedSec"], 1500);
  EXPECT_EQ(phone_live_->next()["type"], "session_started");
  EXPECT_EQ(later.next()["type"], "session_started");
  // The server works on this state while the test runs, so the test reads it only under the core's
  // lock.
  std::lock_guard hold(server_->core().lock);
  EXPECT_EQ(server_->core().state.live_sessions.size(), 1u);
}

// The next message that is not one of the stale notices the sweep may or may
// not have sent by then, depending on where its 15 s rhythm fell.
Json next_besides_stale(LiveClient& client) {
  for (;;) {
    Json message = client.next();
    if (message["type"] != "session_stale") return message;
  }
}

TEST_F(LiveChannelTest, AnAliveSessionOfAnotherDeviceBlocksANewStartUntilItGoesQuiet) {
  start(*desktop_live_, "A");
  phone_live_->next();
  // The refusal carries the running session, so the phone learns whose it is.
  Json refused = start(*phone_live_, "B");
  EXPECT_EQ(refused["error"], "session_already_running");
  EXPECT_EQ(refused["sessionId"], "A");
  EXPECT_EQ(refused["session"]["ownerDeviceId"], "desktop-0001");

  // Keep-alives hold the connections open but do not count as session heartbeats. After 61 s,
  // session A is past the 60 s limit.
  pass_time(61000);
  // Sent without start(), because a stale notice may come in before the answer.
  phone_live_->send_json({{"type", "session_start"}, {"sessionId", "B"}});
  // The quiet session is ended before the new one starts, and both connections hear both messages
  // in that order. The time is 12:34:56.789 plus 61 s.
  EXPECT_EQ(next_besides_stale(*phone_live_),
            Json({{"type", "session_ended"}, {"sessionId", "A"}, {"serverNowUtc", "2024-05-01T12:35:57.789Z"}}));
  EXPECT_EQ(next_besides_stale(*phone_live_)["session"]["sessionId"], "B");
  EXPECT_EQ(next_besides_stale(*desktop_live_)["type"], "session_ended");
  EXPECT_EQ(next_besides_stale(*desktop_live_)["type"], "session_started");
}

TEST_F(LiveChannelTest, TheSweepMarksSilentSessionsStale) {
  start(*desktop_live_, "A");
  phone_live_->next();
  // A session goes stale after 60 s and the sweep comes round every 15 s, so the notice is certain
  // by 75 s. One more second makes the plain next() below dependable.
  pass_time(76000);
  Json stale = phone_live_->next();
  EXPECT_EQ(stale["type"], "session_stale");
  EXPECT_EQ(stale["sessionId"], "A");
  EXPECT_EQ(stale["reason"], "heartbeat_timeout");
  EXPECT_EQ(desktop_live_->next()["type"], "session_stale");

  // A heartbeat of the owner brings it back, and the others hear of it.
  desktop_live_->send_json({{"type", "heartbeat"}, {"sessionId", "A"}});
  // The owner gets only the acknowledgement; the update goes to the other connection.
  EXPECT_EQ(desktop_live_->next()["type"], "heartbeat_ack");
  Json updated = phone_live_->next();
  EXPECT_EQ(updated["type"], "session_updated");
  EXPECT_EQ(updated["session"]["stale"], false);
}

TEST_F(LiveChannelTest, OwnershipCanBeClaimedOnlyAfterAMinuteOfSilence) {
  start(*desktop_live_, "A");
  phone_live_->next();
  // 59 s is one second short of the limit. The 2 s added later make it 61 s.
  pass_time(59000);
  phone_live_->send_json({{"type", "claim_ownership"}, {"sessionId", "A"}});
  EXPECT_EQ(next_besides_stale(*phone_live_)["detail"], "owner_still_alive");
  pass_time(2000);
  phone_live_->send_json({{"type", "claim_ownership"}, {"sessionId", "A"}});
  Json claimed = next_besides_stale(*phone_live_);
  EXPECT_EQ(claimed["type"], "ownership_claimed");
  EXPECT_EQ(claimed["session"]["ownerDeviceId"], "phone-0001");
  // The claim counts as a sign of life, so the new owner begins with a fresh session.
  EXPECT_EQ(claimed["session"]["stale"], false);
  EXPECT_EQ(next_besides_stale(*desktop_live_)["type"], "ownership_claimed");
}

TEST_F(LiveChannelTest, HeartbeatsAnnounceOnlyRealChanges) {
  start(*desktop_live_, "A", {{"remainingSec", 610}});
  phone_live_->next();
  struct Step {
    std::int64_t wait_ms;
    Json heartbeat;
    bool announced;
  };
  // A heartbeat is compared with the time that should be left. From 610, 10 s later 600 is
  // expected and sent, so nothing is announced. Another 10 s later 590 is expected but 585
  // arrives, and that is announced. While paused the time stands still, so 585 is still right
  // after 10 s more. An unknown state is ignored, though the heartbeat is acknowledged.
  const Step steps[] = {
      {10000, {{"remainingSec", 600}}, false}, {10000, {{"remainingSec", 585}}, true},
      {0, {{"state", "running"}}, false},      {0, {{"state", "paused"}, {"remainingSec", 585}}, true},
      {10000, {{"remainingSec", 585}}, false}, {0, {{"state", "nonsense"}}, false},
  };
  for (const Step& step : steps) {
    pass_time(step.wait_ms);
    Json heartbeat = step.heartbeat;
    heartbeat["type"] = "heartbeat";
    heartbeat["sessionId"] = "A";
    desktop_live_->send_json(heartbeat);
    EXPECT_EQ(desktop_live_->next(),
              Json({{"type", "heartbeat_ack"}, {"sessionId", "A"}, {"serverNowUtc", utc_of(clock_.now_ms())}}));
    if (step.announced) {
      Json updated = phone_live_->next();
      EXPECT_EQ(updated["type"], "session_updated") << step.heartbeat.dump();
    }
    // Checked after the expected update has been read, so a second update would fail here as well.
    EXPECT_TRUE(phone_live_->nothing_before_probe_answer()) << step.heartbeat.dump();
  }
}

TEST_F(LiveChannelTest, CommandsGoToTheOtherConnectionsAndLockedSessionsOnlyResume) {
  start(*desktop_live_, "A", {{"locked", true}});
  phone_live_->next();
  LiveClient second_phone(port_, "/live?token=" + phone_.token);
  // Reads the hello, so that the next message on this connection is the relayed command.
  second_phone.next();
  phone_live_->send_json({{"type", "session_command"}, {"sessionId", "A"}, {"command", "pause"}});
  EXPECT_EQ(phone_live_->next()["detail"], "session_locked");
  phone_live_->send_json({{"type", "session_command"}, {"sessionId", "A"}, {"command", "resume"}});
  // The first message the desktop gets is the resume, which shows that the refused pause was not
  // passed on.
  Json relayed = desktop_live_->next();
  relayed.erase("serverNowUtc");
  EXPECT_EQ(
      relayed,
      Json({{"type", "session_command"}, {"sessionId", "A"}, {"command", "resume"}, {"fromDeviceId", "phone-0001"}}));
  // The same device's other connection hears it too; the sender does not.
  EXPECT_EQ(second_phone.next()["type"], "session_command");
  EXPECT_TRUE(phone_live_->nothing_before_probe_answer());
}

TEST_F(LiveChannelTest, LiftsAndSentinelMessagesAreRelayed) {
  start(*desktop_live_, "A");
  phone_live_->next();
  phone_live_->send_json({{"type", "lift"}, {"sessionId", "A"}, {"durationSec", 12}, {"graced", true}});
  Json lift = desktop_live_->next();
  lift.erase("serverNowUtc");
  // The phone sent neither atUtc nor source; the relay fills them with null and screen_on.
  EXPECT_EQ(lift, Json({{"type", "lift"},
                        {"sessionId", "A"},
                        {"fromDeviceId", "phone-0001"},
                        {"atUtc", nullptr},
                        {"durationSec", 12},
                        {"source", "screen_on"},
                        {"graced", true}}));
  // A device that does not own the session may arm the sentinel, but only the owner may flush it.
  phone_live_->send_json({{"type", "sentinel_arm"}, {"sessionId", "A"}});
  EXPECT_EQ(desktop_live_->next()["type"], "sentinel_arm");
  phone_live_->send_json({{"type", "sentinel_flush"}, {"sessionId", "A"}});
  // The phone's next message is this error, so its own lift and arm were not echoed to it.
  EXPECT_EQ(phone_live_->next()["detail"], "not_owner");
  desktop_live_->send_json({{"type", "sentinel_flush"}, {"sessionId", "A"}});
  EXPECT_EQ(phone_live_->next(), Json({{"type", "sentinel_flush"},
                                       {"sessionId", "A"},
                                       {"fromDeviceId", "desktop-0001"},
                                       {"serverNowUtc", "2024-05-01T12:34:56.789Z"}}));
  phone_live_->send_json({{"type", "join_companion"}, {"sessionId", "A"}});
  EXPECT_EQ(phone_live_->next()["session"]["companions"], Json({"phone-0001"}));
  EXPECT_EQ(desktop_live_->next()["type"], "companion_joined");
}

TEST_F(LiveChannelTest, OnlyTheOwnerEndsASessionButEveryoneHearsTheEnd) {
  start(*desktop_live_, "A");
  phone_live_->next();
  // The phone does not own the session. Its end is announced to both connections, yet the entry
  // stays in the live table until the owner stores the finished session.
  phone_live_->send_json({{"type", "session_end"}, {"sessionId", "A"}});
  EXPECT_EQ(phone_live_->next()["type"], "session_ended");
  EXPECT_EQ(desktop_live_->next()["type"], "session_ended");
  {
    // The inner scope gives the lock back before the request below, which has to change the same
    // table.
    std::lock_guard hold(server_->core().lock);
    EXPECT_EQ(server_->core().state.live_sessions.count("A"), 1u);
  }
  // Storing the finished session removes it from the live table without a message.
  EXPECT_EQ(call("POST", "/sessions", desktop_.token, Json{{"id", "A"}}).status, 201u);
  std::lock_guard hold(server_->core().lock);
  EXPECT_EQ(server_->core().state.live_sessions.count("A"), 0u);
}

TEST_F(LiveChannelTest, ASilentClientIsDisconnectedAfterTwentySeconds) {
  // Moves the clock directly, because pass_time would make both clients send frames and neither
  // would be silent.
  clock_.advance(19000);
  EXPECT_EQ(desktop_live_->receive(true).json()["type"], "ping");
  // This exchange also counts as traffic from the phone. When the clock reaches 20 s the phone has
  // been quiet for 1 s and stays, while the desktop has been quiet for the full 20 s and is
  // closed.
  EXPECT_TRUE(phone_live_->nothing_before_probe_answer());
  clock_.advance(1000);
  LiveClient::Frame end = desktop_live_->receive();
  EXPECT_TRUE(end.closed);
  EXPECT_TRUE(phone_live_->nothing_before_probe_answer());
}

TEST_F(LiveChannelTest, OversizedFramesCloseTheConnectionWith1009) {
  // One byte more than 1 MiB. Close code 1009 means that a message was too big.
  phone_live_->send(std::string(1024 * 1024 + 1, ' '));
  LiveClient::Frame end = phone_live_->receive();
  EXPECT_TRUE(end.closed);
  EXPECT_EQ(end.close_code, 1009);
}

TEST_F(LiveChannelTest, ReRegistrationFromThisComputerKeepsLiveConnections) {
  // Registering again replaces the phone's token, but the connection opened with the old one goes
  // on. From a network address the same step closes it.
  register_device("phone-0001", "android", phone_.token);
  phone_live_->send_json({{"type", "probe"}, {"sessionId", "x"}});
  // An error answer is enough here: it proves that the server still reads and answers on this
  // connection.
  EXPECT_EQ(phone_live_->next()["type"], "error");
}

TEST_F(LiveChannelTest, AClientThatDoesNotReadIsClosedOnceFourMebibytesWaitForIt) {
  // Every start goes back to the whole account, sender included; the sender never reads.
  const Json start = {{"type", "session_start"}, {"sessionId", "A"}, {"plannedSec", std::string(512 * 1024, 'x')}};
  const int starts = 40;
  for (int index = 0; index < starts; ++index) desktop_live_->send_json(start);
  int received = 0;
  // Messages that were already on their way are read before the close frame. How many there are
  // depends on the socket buffers, so the test asks only for fewer than were sent.
  for (;;) {
    LiveClient::Frame frame = desktop_live_->receive();
    if (frame.closed) {
      EXPECT_EQ(frame.close_code, 1008);
      EXPECT_EQ(frame.close_reason, "too_slow");
      break;
    }
    ++received;
  }
  EXPECT_LT(received, starts);
}

TEST_F(LiveChannelTest, AnotherAccountCannotEraseALiveSessionByStoringItsId) {
  start(*desktop_live_, "A");
  phone_live_->next();
  Registered stranger = register_device("stranger-0001");
  // From the owner this same request takes the session out of the live table. From another account
  // it must be refused and change nothing.
  HttpReply foreign = call("POST", "/sessions", stranger.token, Json{{"id", "A"}});
  EXPECT_EQ(foreign.status, 409u);
  EXPECT_EQ(foreign.json(), Json({{"error", "id_belongs_to_another_account"}}));
  LiveClient later(port_, "/live?token=" + phone_.token);
  EXPECT_EQ(later.next()["live"].size(), 1u);
}

}  // namespace
}  // namespace calmora::lan::testing
