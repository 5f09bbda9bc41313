// Site blocking end to end with Debian's Firefox ESR: the set-up makes
// Firefox's policies file in /etc, a policy makes headless Firefox (a
// throwaway profile, the site answered by a loopback server) refuse the site
// with its own "blocked by policy" page, clearing it lets the page load
// again. Once with the files handed to the user (the build tree's set-up),
// once through the installed app's policy helper. Runs as root with the
// firefox-esr package installed; /etc is left as it was found.

#include <gtest/gtest.h>

#include "blocker/block_commands.h"
#include "blocker/browser_probe.h"
#include "blocker/locations.h"
#include "blocker/policy_control.h"
#include "blocker_test_support.h"
#include "blocker/local_page_server.h"
#include "platform/file_access.h"
#include "policy_helper_under_test.h"

namespace calmora::blocker {
namespace {

constexpr const char* kFirefox = "/usr/lib/firefox-esr/firefox-esr";
constexpr const char* kSite = "calmora-test.example";

enum class Writer { OwnedFiles, PolicyHelper };

const char* name_of(Writer writer) { return writer == Writer::OwnedFiles ? "OwnedFiles" : "PolicyHelper"; }

class Firefox : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    if (!platform::running_as_root()) GTEST_SKIP() << "the set-up writes /etc: run as root";
    if (!std::filesystem::exists(kFirefox)) GTEST_SKIP() << "needs the firefox-esr package";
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

  // What headless Firefox makes of a subdomain of the site, one browser start.
  PageVisit visit(std::uint16_t port) {
    PageRequest request;
    request.executable = kFirefox;
    request.family = PolicyFormat::FirefoxPolicies;
    request.host = std::string("www.") + kSite;
    request.port = port;
    request.scratch = root_.path() / ("firefox-" + std::to_string(visits_++));
    std::filesystem::create_directories(request.scratch);
    return visit_page(request);
  }

  testing::TempFolder root_;
  std::unique_ptr<testing::EtcRestorer> restorer_;
  BlockerLocations locations_;
  bridge::Registry registry_;
  int visits_ = 0;
};

TEST_P(Firefox, RefusesABlockedSiteUntilThePolicyIsCleared) {
  LocalPageServer server("<html><head><title>Calmora test page</title></head><body>reachable</body></html>");
  ASSERT_EQ(run("site_blocking_setup", bridge::Json::object()), bridge::Json(true));
  run("set_block_policy",
      {{"apps", bridge::Json::array()}, {"domains", {kSite}}, {"endsAt", 0}, {"strict", false}});

  auto blocked = visit(server.port());
  EXPECT_EQ(blocked.outcome, PageOutcome::RefusedByPolicy) << blocked.detail;

  ASSERT_EQ(run("clear_block_policy", {{"force", false}}), bridge::Json(true));
  auto allowed = visit(server.port());
  EXPECT_EQ(allowed.outcome, PageOutcome::NotRefused) << allowed.detail;
  EXPECT_NE(allowed.detail.find("reachable"), std::string::npos) << allowed.detail;
}

INSTANTIATE_TEST_SUITE_P(Writers, Firefox, ::testing::Values(Writer::OwnedFiles, Writer::PolicyHelper),
                         [](const ::testing::TestParamInfo<Writer>& info) { return name_of(info.param); });

}  // namespace
}  // namespace calmora::blocker
