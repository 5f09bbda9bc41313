// The LAN server built for Windows, answering a real client on loopback.
#include "lan_fixture.h"

namespace calmora::lan::testing {
namespace {

// The desktop registers over HTTP, and the phone is then paired using that registration. Both open
// their live connections before the desktop sends session_start, so the phone is already connected
// when the session is announced and its next message can be checked.
TEST_F(LanServerTest, AnswersHealthRegistrationAndALiveMessageOnWindows) {
  HttpReply health = call("GET", "/health");
  EXPECT_EQ(health.status, 200u) << health.body;

  Registered desktop = register_device("desktop-0001", "windows");
  EXPECT_FALSE(desktop.token.empty());
  Registered phone = pair_into(desktop, "phone-0001");

  auto desktop_live = connect_live(desktop);
  auto phone_live = connect_live(phone);
  desktop_live->send_json({{"type", "session_start"}, {"sessionId", "session-1"}});
  Json started = phone_live->next();
  EXPECT_EQ(started["type"], "session_started") << started.dump();
  EXPECT_EQ(started["session"]["sessionId"], "session-1") << started.dump();
}

}  // namespace
}  // namespace calmora::lan::testing
