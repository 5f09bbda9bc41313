// Site blocking of the installed app: every change goes through the real
// policy helper into the browsers' real folders under /etc, whose files stay
// root's. Runs as root; /etc is left as it was found.

#include <gtest/gtest.h>

#include "platform/site_blocking.h"
#include "blocker_test_support.h"
#include "platform/browser_folders.h"
#include "platform/file_access.h"
#include "platform/run_program.h"
#include "policy_helper_under_test.h"

namespace calmora::blocker {
namespace {

using testing::blocklist_of;
using testing::browser_file;

// Works on the production browser folders, so it skips unless it runs as root on a machine where
// site blocking is not set up yet.
class SiteBlockingThroughHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::running_as_root()) GTEST_SKIP() << "the helper writes /etc: run as root";
    if (testing::site_blocking_set_up_here())
      GTEST_SKIP() << "site blocking is set up on this machine: not touching it";
    // Made after both skips and before the first change under /etc, so that the state it brings
    // back is the one before the test.
    restorer_ = std::make_unique<testing::EtcRestorer>();
    locations_ = testing::locations_under(root_.path());
    // Only the browser folders are the real ones; the other locations stay under the temporary
    // root.
    locations_.browsers = production_browser_folders();
    // The test is root already, so the helper runs directly, without a program that raises its
    // rights.
    locations_.elevation_prefix = {};
    locations_.policy_helper = testing::policy_helper_under_test();
  }

  // A failed ASSERT in here leaves only this function, and the calling test still goes on to its
  // own checks.
  void set_up() {
    auto outcome = interpret_setup_result(platform::run_program(site_blocking_setup_command(locations_)));
    ASSERT_TRUE(std::holds_alternative<SetupSucceeded>(outcome));
  }

  // Every browser blocks `expected`, and root owns our files.
  void expect_lists(const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < locations_.browsers.size(); ++i) {
      auto file = browser_file(locations_, i);
      EXPECT_EQ(testing::blocked_sites(locations_, i), expected) << file;
      EXPECT_EQ(platform::file_owner(file)->user_id, 0u) << file;
    }
    // Firefox has a second file of ours to check: it reads policies.json, which is not the path
    // that `browser_file` gives for it.
    auto firefox = locations_.browsers[kFirefox].folder / "policies.json";
    EXPECT_EQ(platform::file_owner(firefox)->user_id, 0u) << firefox;
  }

  // The list is written into the Chromium-family files, one entry per domain and file.
  static constexpr std::size_t kChromiumFamily = 4;
  // The Chromium-family browsers take the indexes 0 to 3, so Firefox's index equals their number.
  static constexpr std::size_t kFirefox = 4;

  testing::TempFolder root_;
  std::unique_ptr<testing::EtcRestorer> restorer_;
  BlockerLocations locations_;
};

TEST_F(SiteBlockingThroughHelper, IsReadyOnlyAfterTheSetUpAndSaysItUsesTheHelper) {
  EXPECT_STREQ(site_blocking_mode(locations_), "helper");
  EXPECT_FALSE(probe_policy_keys(locations_));
  EXPECT_TRUE(write_browser_entries(locations_, {"alpha.com"}).empty()) << "nothing is written before the set-up";
  EXPECT_FALSE(std::filesystem::exists(browser_file(locations_, 0)));
  set_up();
  EXPECT_TRUE(probe_policy_keys(locations_));
  expect_lists({});
}

TEST_F(SiteBlockingThroughHelper, WritesRemovesAndSweepsTheSharedList) {
  set_up();
  auto first = write_browser_entries(locations_, {"alpha.com", "beta.com"});
  // Two domains in four files make 8 entries. Firefox adds none to the answer here, though its
  // list changes as well.
  EXPECT_EQ(first.size(), 2 * kChromiumFamily);
  EXPECT_EQ(first.front(), (WrittenEntry{browser_file(locations_, 0).string(), "alpha.com"}));
  expect_lists({"alpha.com", "beta.com"});

  auto second = write_browser_entries(locations_, {"gamma.com"});
  expect_lists({"alpha.com", "beta.com", "gamma.com"});
  // Removing the first answer takes both domains out of Firefox too and leaves the domain written
  // later.
  remove_written_entries(locations_, first);
  expect_lists({"gamma.com"});
  sweep_browser_entries(locations_, {});
  expect_lists({});
}

TEST_F(SiteBlockingThroughHelper, TakesTheFilesBackFromAnEarlierSetUpAndDropsWhatTheHelperRefuses) {
  set_up();
  // The build tree's set-up left a file that the user could fill with anything.
  testing::write_text(browser_file(locations_, 0),
                      R"({"URLBlocklist":["kept.org","*","Bad.COM"],"ExtensionInstallForcelist":["x"]})");
  write_browser_entries(locations_, {"alpha.com"});
  // Only the first browser's file was changed by hand, yet kept.org now appears in every browser,
  // as they share one list. The wildcard, the domain with capitals and the foreign policy key are
  // gone.
  expect_lists({"kept.org", "alpha.com"});
  EXPECT_EQ(testing::read_text(browser_file(locations_, 0)), R"({"URLBlocklist":["kept.org","alpha.com"]})");
}

TEST_F(SiteBlockingThroughHelper, WritesNoMoreDomainsThanBrowsersRead) {
  set_up();
  std::vector<std::string> many;
  // Fills the list up to one place below the limit.
  for (std::size_t i = 0; i < kMaxBlockListDomains - 1; ++i) many.push_back("site" + std::to_string(i) + ".com");
  write_browser_entries(locations_, many);
  auto written = write_browser_entries(locations_, {"last.com", "over.com"});
  // One place is left, so last.com takes it in each of the four files and over.com is dropped
  // without an error.
  EXPECT_EQ(written.size(), kChromiumFamily);
  auto list = blocklist_of(browser_file(locations_, 3));
  ASSERT_EQ(list.size(), kMaxBlockListDomains);
  EXPECT_EQ(list.back(), "last.com");
}

TEST_F(SiteBlockingThroughHelper, SetUpRunsTheHelperThroughTheElevationPrefix) {
  locations_.elevation_prefix = {"pkexec"};
  EXPECT_EQ(site_blocking_setup_command(locations_),
            (std::vector<std::string>{"pkexec", locations_.policy_helper->string(), "setup"}));
}

}  // namespace
}  // namespace calmora::blocker
