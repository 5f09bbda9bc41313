// Site blocking end to end with a real browser: the set-up creates the
// managed-policy files in /etc, a policy makes headless Chromium refuse the
// site, clearing it lets the page load again. Once with the files handed to
// the user (the build tree's set-up), once through the installed app's policy
// helper. Runs as root with the Debian chromium package installed; /etc is
// left as it was found.

#include <gtest/gtest.h>

#include "blocker/block_commands.h"
#include "blocker/locations.h"
#include "blocker/policy_control.h"
#include "blocker_test_support.h"
#include "child_process.h"
#include "page_server.h"
#include "platform/file_access.h"
#include "policy_helper_under_test.h"

namespace calmora::blocker {
namespace {

using namespace std::chrono_literals;

constexpr const char* kChromium = "/usr/lib/chromium/chromium";
constexpr const char* kSite = "calmora-test.example";

enum class Writer { OwnedFiles, PolicyHelper };

const char* name_of(Writer writer) { return writer == Writer::OwnedFiles ? "OwnedFiles" : "PolicyHelper"; }
void PrintTo(Writer writer, std::ostream* out) { *out << name_of(writer); }

class Chromium : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    if (!platform::running_as_root()) GTEST_SKIP() << "the set-up writes /etc: run as root";
    if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << "needs the chromium package";
    if (testing::site_blocking_set_up_here())
      GTEST_SKIP() << "site blocking is set up on this machine: not touching it";
    restorer_ = std::make_unique<testing::EtcRestorer>();
    locations_ = testing::locations_under(root_.path());
    locations_.browsers = production_browser_folders();
    locations_.elevation_prefix = {};
    if (GetParam() == Writer::PolicyHelper) locations_.policy_helper = testing::policy_helper_under_test();
    use_locations(locations_);
    register_block_commands(registry_);
  }
  void TearDown() override {
    if (restorer_) clear_block_policy(locations_, true);
  }

  bridge::Json run(const std::string& name, const bridge::Json& args) {
    return registry_.find(name)->prepare(args, {"main"})();
  }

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

  testing::TempFolder root_;
  std::unique_ptr<testing::EtcRestorer> restorer_;
  BlockerLocations locations_;
  bridge::Registry registry_;
  int loads_ = 0;
};

TEST_P(Chromium, RefusesABlockedSiteUntilThePolicyIsCleared) {
  testing::PageServer server("<html><head><title>Calmora test page</title></head><body>reachable</body></html>");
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
                         [](const ::testing::TestParamInfo<Writer>& info) { return name_of(info.param); });

}  // namespace
}  // namespace calmora::blocker
