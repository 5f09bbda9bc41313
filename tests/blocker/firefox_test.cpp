// Site blocking end to end with Debian's Firefox ESR: the set-up makes
// Firefox's policies file in /etc, a policy makes headless Firefox (a
// throwaway profile, the site answered by a loopback server) refuse the site
// with its own "blocked by policy" page, clearing it lets the page load
// again. Once with the files handed to the user (the build tree's set-up),
// once through the installed app's policy helper. Runs as root with the
// firefox-esr package installed; /etc is left as it was found.

#include <gtest/gtest.h>

#include "blocker/browser_probe.h"
#include "blocker/local_page_server.h"
#include "real_browser_test.h"

namespace calmora::blocker {
namespace {

constexpr const char* kFirefox = "/usr/lib/firefox-esr/firefox-esr";
constexpr const char* kSite = "calmora-test.example";

using testing::Writer;

class Firefox : public testing::RealBrowserTest {
 protected:
  void SetUp() override { set_up_with(kFirefox, "firefox-esr"); }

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

  int visits_ = 0;
};

TEST_P(Firefox, RefusesABlockedSiteUntilThePolicyIsCleared) {
  LocalPageServer server("<html><head><title>Calmora test page</title></head><body>reachable</body></html>");
  ASSERT_EQ(run("site_blocking_setup", bridge::Json::object()), bridge::Json(true));
  run("set_block_policy", {{"apps", bridge::Json::array()}, {"domains", {kSite}}, {"endsAt", 0}, {"strict", false}});

  auto blocked = visit(server.port());
  EXPECT_EQ(blocked.outcome, PageOutcome::RefusedByPolicy) << blocked.detail;

  ASSERT_EQ(run("clear_block_policy", {{"force", false}}), bridge::Json(true));
  auto allowed = visit(server.port());
  EXPECT_EQ(allowed.outcome, PageOutcome::NotRefused) << allowed.detail;
  EXPECT_NE(allowed.detail.find("reachable"), std::string::npos) << allowed.detail;
}

INSTANTIATE_TEST_SUITE_P(Writers, Firefox, ::testing::Values(Writer::OwnedFiles, Writer::PolicyHelper),
                         testing::writer_name);

}  // namespace
}  // namespace calmora::blocker
