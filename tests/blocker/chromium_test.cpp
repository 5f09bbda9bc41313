// Site blocking end to end with a real browser: the set-up creates the
// managed-policy files in /etc, a policy makes headless Chromium refuse the
// site, clearing it lets the page load again. Once with the files handed to
// the user (the build tree's set-up), once through the installed app's policy
// helper. Runs as root with the Debian chromium package installed; /etc is
// left as it was found.

#include <gtest/gtest.h>

#include "child_process.h"
#include "blocker/local_page_server.h"
#include "real_browser_test.h"

namespace calmora::blocker {
namespace {

using namespace std::chrono_literals;

constexpr const char* kChromium = "/usr/lib/chromium/chromium";
constexpr const char* kSite = "calmora-test.example";

using testing::Writer;

class Chromium : public testing::RealBrowserTest {
 protected:
  void SetUp() override { set_up_with(kChromium, "chromium"); }

  // What headless Chromium shows for the site, served by the page server.
  std::string load_site(std::uint16_t port) {
    auto profile = root_.path() / ("profile-" + std::to_string(loads_));
    auto output = root_.path() / ("chromium-" + std::to_string(loads_++));
    testing::ChildProcess::Options options;
    options.output_file = output;
    testing::ChildProcess chromium(
        kChromium,
        {kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--user-data-dir=" + profile.string(),
         "--host-resolver-rules=MAP " + std::string(kSite) + " 127.0.0.1:" + std::to_string(port), "--dump-dom",
         "http://" + std::string(kSite) + "/"},
        options);
    EXPECT_TRUE(chromium.wait_until_ended(90s));
    return testing::read_text(output);
  }

  int loads_ = 0;
};

TEST_P(Chromium, RefusesABlockedSiteUntilThePolicyIsCleared) {
  LocalPageServer server("<html><head><title>Calmora test page</title></head><body>reachable</body></html>");
  ASSERT_EQ(run("site_blocking_setup", bridge::Json::object()), bridge::Json(true));

  auto status = run("set_block_policy", {{"apps", bridge::Json::array()},
                                         {"domains", {std::string("https://") + kSite + "/watch"}},
                                         {"endsAt", 0},
                                         {"strict", false}});
  ASSERT_EQ(status["domains"], bridge::Json::array({kSite}));
  EXPECT_TRUE(status["browserPolicyReady"].get<bool>());
  std::string blocked = load_site(server.port());
  EXPECT_NE(blocked.find("ERR_BLOCKED_BY_ADMINISTRATOR"), std::string::npos) << blocked;
  EXPECT_EQ(blocked.find("reachable"), std::string::npos);

  ASSERT_EQ(run("clear_block_policy", {{"force", false}}), bridge::Json(true));
  std::string allowed = load_site(server.port());
  EXPECT_NE(allowed.find("reachable"), std::string::npos) << allowed;
}

INSTANTIATE_TEST_SUITE_P(Writers, Chromium, ::testing::Values(Writer::OwnedFiles, Writer::PolicyHelper),
                         testing::writer_name);

}  // namespace
}  // namespace calmora::blocker
