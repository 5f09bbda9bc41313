#include "blocker/enforcement.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "blocker/policy_control.h"
#include "blocker/policy_file.h"
#include "blocker_test_support.h"
#include "child_process.h"
#include "platform/platform.h"

namespace calmora::blocker {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::eventually;

std::uint32_t closed_count(const std::string& name) {
  auto counts = closed_counts();
  auto found = counts.find(name);
  return found == counts.end() ? 0 : found->second;
}

class Enforcement : public ::testing::Test {
 protected:
  // A copy of sleep(1) at the given place under the test folder, so that the
  // process carries that executable name and path.
  std::filesystem::path program_at(const std::filesystem::path& relative) {
    auto path = root_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file("/bin/sleep", path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  std::unique_ptr<ChildProcess> start(const std::filesystem::path& relative, bool ignore_terminate = false) {
    auto path = program_at(relative);
    ChildProcess::Options options;
    options.ignore_terminate = ignore_terminate;
    return std::make_unique<ChildProcess>(path, std::vector<std::string>{path.string(), "300"}, options);
  }

  testing::TempFolder root_;
  EnforcementMemory memory_;
};

TEST_F(Enforcement, ClosesBlockedAppsByNameAndByPathWithinTwoPasses) {
  auto discord = start("bin/discord");
  auto by_path = start("Discord/app-1.0/launcher");
  auto stubborn = start("bin/slack", true);  // ignores the request to end
  auto protected_one = start("slack-tools/dbus-daemon");
  auto bystander = start("bin/notepad");
  auto discord_before = closed_count("discord");
  auto slack_before = closed_count("slack");
  Policy policy;
  policy.apps = {"discord", "slack", "dbus-daemon", "blocker_tests"};

  enforce_policy(policy, memory_);
  EXPECT_TRUE(discord->wait_until_ended(5s));
  EXPECT_TRUE(by_path->wait_until_ended(5s));
  EXPECT_TRUE(stubborn->running());
  EXPECT_EQ(closed_count("discord"), discord_before + 2);
  EXPECT_EQ(closed_count("slack"), slack_before + 1);

  enforce_policy(policy, memory_);
  EXPECT_TRUE(stubborn->wait_until_ended(5s));
  EXPECT_EQ(closed_count("slack"), slack_before + 1);  // one close, counted once
  EXPECT_TRUE(protected_one->running());
  EXPECT_TRUE(bystander->running());
}

TEST_F(Enforcement, StrictBlockWithSitesClosesBrowsersThatCannotTakeOurList) {
  auto firefox = start("bin/firefox");
  auto opera = start("bin/opera");
  auto chromium = start("bin/chromium");
  auto firefox_before = closed_count("firefox");
  auto opera_before = closed_count("opera");
  Policy policy;
  policy.strict = true;
  policy.domains = {"example.com"};

  enforce_policy(policy, memory_);
  EXPECT_TRUE(firefox->wait_until_ended(5s));
  EXPECT_TRUE(opera->wait_until_ended(5s));
  EXPECT_TRUE(chromium->running());
  EXPECT_EQ(closed_count("firefox"), firefox_before + 1);
  EXPECT_EQ(closed_count("opera"), opera_before + 1);
  EXPECT_EQ(closed_count("chromium"), 0u);
}

TEST_F(Enforcement, BrowsersStayWithoutAStrictBlockWithSites) {
  auto firefox = start("bin/firefox");
  auto before = closed_count("firefox");
  Policy not_strict;
  not_strict.domains = {"example.com"};
  Policy strict_without_sites;
  strict_without_sites.strict = true;
  strict_without_sites.apps = {"discord"};
  for (const auto& policy : {not_strict, strict_without_sites}) enforce_policy(policy, memory_);
  EXPECT_EQ(closed_count("firefox"), before);
  EXPECT_TRUE(firefox->running());
}

TEST_F(Enforcement, ForegroundBrowserTabNamingABlockedSiteGetsCtrlW) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/with-display.sh)";
  struct Case {
    const char* title;
    std::vector<std::string> domains;
    bool closes;
  };
  const Case cases[] = {
      {"YouTube - Chromium", {"youtube.com", "x.com"}, true},
      {"YouTube - Chromium", {"x.com"}, false},  // no keyword
      {"My youtuber channel - Chromium", {"youtube.com"}, false},
      {"Weather - Chromium", {"youtube.com"}, false},
  };
  auto helper = root_.path() / "bin" / "chromium";
  std::filesystem::create_directories(helper.parent_path());
  std::filesystem::copy_file(CALMORA_KEY_WINDOW_HELPER, helper);
  int round = 0;
  for (const auto& c : cases) {
    auto output = root_.path() / ("keys-" + std::to_string(round++));
    ChildProcess::Options options;
    options.output_file = output;
    ChildProcess window(helper, {helper.string(), c.title}, options);
    ASSERT_TRUE(eventually(
        [&] {
          auto foreground = platform::foreground_window();
          return foreground && foreground->pid == window.pid();
        },
        5s))
        << c.title;
    auto before = closed_count("chromium");
    Policy policy;
    policy.domains = c.domains;
    enforce_policy(policy, memory_);
    if (c.closes) {
      EXPECT_EQ(closed_count("chromium"), before + 1) << c.title;
      EXPECT_TRUE(eventually([&] { return testing::read_text(output) == "ctrl+w\n"; }, 5s)) << c.title;
    } else {
      EXPECT_EQ(closed_count("chromium"), before) << c.title;
    }
    EXPECT_TRUE(window.running());
  }
}

class EnforcementThread : public ::testing::Test {
 protected:
  void SetUp() override {
    locations_ = testing::locations_under(root_.path());
    testing::create_browser_files(locations_);
    use_locations(locations_);
  }
  void TearDown() override { clear_block_policy(locations_, true); }
  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(EnforcementThread, PolicyWhoseEndHasPassedIsLiftedByTheNextPass) {
  Policy policy;
  policy.domains = {"alpha.com"};
  policy.strict = true;
  policy.ends_at = now_ms() - 1;
  apply_policy(locations_, policy);
  EXPECT_TRUE(eventually([] { return !current_policy().has_value(); }, 3s));
  EXPECT_FALSE(std::filesystem::exists(*policy_file_path(locations_)));
  EXPECT_FALSE(std::filesystem::exists(*locations_.systemd_user_folder / "calmora-guard.timer"));
  EXPECT_FALSE(std::filesystem::exists(*locations_.autostart_folder / "calmora-guard.desktop"));
  EXPECT_TRUE(testing::blocklist_of(testing::browser_file(locations_, 0)).empty());
}

TEST_F(EnforcementThread, LiftAtExpiryLeavesAPolicySetMeanwhile) {
  Policy expired;
  expired.domains = {"alpha.com"};
  expired.ends_at = now_ms() - 1;
  set_block_policy(locations_, {}, {"beta.com"}, 0, false);
  lift_expired_policy(locations_, expired);  // a pass that copied the policy before it was replaced
  ASSERT_TRUE(current_policy().has_value());
  EXPECT_EQ(current_policy()->domains, std::vector<std::string>{"beta.com"});
  EXPECT_TRUE(std::filesystem::exists(*policy_file_path(locations_)));
  EXPECT_EQ(testing::blocklist_of(testing::browser_file(locations_, 0)), std::vector<std::string>{"beta.com"});
}

TEST_F(EnforcementThread, NamedThreadClosesBlockedAppsWhileThePolicyIsCurrent) {
  auto path = root_.path() / "bin" / "discord";
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::copy_file("/bin/sleep", path);
  ChildProcess discord(path, {path.string(), "300"});
  set_block_policy(locations_, {"Discord"}, {}, 0, false);
  EXPECT_TRUE(discord.wait_until_ended(5s));
  EXPECT_EQ(closed_count("discord"), 1u);
  bool named = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (testing::read_text(task.path() / "comm") == std::string(kEnforcementThreadName) + "\n") named = true;
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace calmora::blocker
