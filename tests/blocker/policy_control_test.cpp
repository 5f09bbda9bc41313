/*
 * Drives setting, replacing and clearing a block policy on a temporary folder, and checks that the
 * policy in memory, the policy file, the guard files and the browser files agree after each step.
 * The current policy and the close counts belong to the process and not to a fixture, so each test
 * ends with a forced clear. The second fixture sends the same operations through the command
 * registry, where arguments are checked first and the work runs afterwards.
 */
#include "blocker/policy_control.h"

#include <gtest/gtest.h>

#include "blocker/block_commands.h"
#include "blocker/enforcement.h"
#include "platform/guard.h"
#include "blocker/policy_file.h"
#include "blocker_test_support.h"
#include "platform/linux/guard_files.h"

namespace calmora::blocker {
namespace {

using testing::blocklist_of;

// In milliseconds, the unit of now_ms() and ends_at.
constexpr std::uint64_t kHour = 3600 * 1000;

class PolicyControl : public ::testing::Test {
 protected:
  // The browser files must exist before a policy is set, because a missing one is not created and
  // makes browser_policy_ready false.
  void SetUp() override {
    locations_ = testing::locations_under(root_.path());
    testing::create_browser_files(locations_);
    use_locations(locations_);
  }
  // Force is needed here: a test may leave a locked policy, which an ordinary clear refuses, and
  // it would then still be current for the next test in this process.
  void TearDown() override { clear_block_policy(locations_, true); }

  bool policy_file_exists() const { return std::filesystem::exists(*policy_file_path(locations_)); }
  bool guard_exists() const {
    return std::filesystem::exists(guard_unit_folder(*locations_.guard_folder) / "calmora-guard.timer") &&
           std::filesystem::exists(guard_unit_folder(*locations_.guard_folder) / "calmora-guard.service");
  }
  bool autostart_exists() const {
    return std::filesystem::exists(guard_autostart_folder(*locations_.guard_folder) / kGuardAutostartFileName);
  }
  // Compares order as well as content, so the domains must be given in the order in which they
  // were set.
  void expect_every_blocklist(const std::vector<std::string>& domains) const {
    for (std::size_t i = 0; i < locations_.browsers.size(); ++i) {
      EXPECT_EQ(testing::blocked_sites(locations_, i), domains) << locations_.browsers[i].short_name;
    }
  }
  void expect_nothing_left() const {
    EXPECT_FALSE(current_policy().has_value());
    EXPECT_FALSE(policy_file_exists());
    EXPECT_FALSE(guard_exists());
    EXPECT_FALSE(autostart_exists());
    expect_every_blocklist({});
  }

  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(PolicyControl, EmptyListsAreStillApplied) {
  // Each entry is dropped by the normalisers, yet the call still counts as setting a policy: it is
  // active, stored and guarded with both lists empty.
  auto status = set_block_policy(locations_, {"x", "explorer.exe", "calmora"}, {"", "bad host"}, 0, false);
  EXPECT_TRUE(status.active);
  EXPECT_TRUE(status.apps.empty());
  EXPECT_TRUE(status.domains.empty());
  EXPECT_TRUE(status.browser_policy_ready);
  EXPECT_EQ(testing::read_text(*policy_file_path(locations_)),
            R"({"apps":[],"domains":[],"endsAt":0,"strict":false,"written":[]})");
  EXPECT_TRUE(guard_exists());
  // A policy that is not strict gets the timer and service but no autostart entry; the strict one
  // with an end in the next test gets all three.
  EXPECT_FALSE(autostart_exists());
  EXPECT_TRUE(enforcement_started());
}

TEST_F(PolicyControl, AppliedPolicyIsNormalisedWrittenAndMirroredInTheFile) {
  auto ends_at = now_ms() + kHour;
  auto status = set_block_policy(locations_, {" Discord.exe ", "Steam"}, {"https://www.YouTube.com/watch", "reddit"},
                                 ends_at, true);
  EXPECT_TRUE(status.active);
  EXPECT_TRUE(status.strict);
  EXPECT_TRUE(status.locked);
  EXPECT_EQ(status.ends_at, ends_at);
  EXPECT_EQ(status.apps, (std::vector<std::string>{"discord", "steam"}));
  EXPECT_EQ(status.domains, (std::vector<std::string>{"youtube.com", "reddit.com"}));
  expect_every_blocklist({"youtube.com", "reddit.com"});
  auto stored = read_policy_file(locations_);
  ASSERT_TRUE(stored.has_value());
  // The written list is part of this comparison, so the file must be stored with the entries made
  // in the browser files, not only with the lists that were asked for.
  EXPECT_EQ(stored, current_policy());
  // Five browsers times two domains give 10 entries, grouped by browser: domain d of browser b is
  // at 2 * b + d. Index 7 is therefore browser 3 with its second domain, reddit.com.
  ASSERT_EQ(stored->written.size(), 10u);
  EXPECT_EQ(stored->written[0], (WrittenEntry{testing::browser_file(locations_, 0).string(), "youtube.com"}));
  EXPECT_EQ(stored->written[7], (WrittenEntry{testing::browser_file(locations_, 3).string(), "reddit.com"}));
  // The entry for browser 4 names policies.json and holds a match pattern, where the other four
  // hold the plain domain.
  auto firefox_policies = (locations_.browsers[4].folder / "policies.json").string();
  EXPECT_EQ(stored->written[9], (WrittenEntry{firefox_policies, "*://*.reddit.com/*"}));
  EXPECT_TRUE(guard_exists());
  EXPECT_TRUE(autostart_exists());
}

TEST_F(PolicyControl, EndlessStrictPolicyIsNeverLockedAndClearsWithoutForce) {
  // An end of 0 means no end. Strict alone does not lock: a policy is locked only while it is
  // strict and has an end still ahead.
  auto status = set_block_policy(locations_, {"discord"}, {"news.example.com"}, 0, true);
  EXPECT_TRUE(status.active);
  EXPECT_FALSE(status.locked);
  EXPECT_TRUE(clear_block_policy(locations_, false));
  expect_nothing_left();
}

TEST_F(PolicyControl, LockedPolicyRefusesClearingWithoutForce) {
  set_block_policy(locations_, {"discord"}, {"news.example.com"}, now_ms() + kHour, true);
  // A refused clear must change nothing at all, so each trace of the policy is checked again
  // before the forced clear removes them.
  EXPECT_FALSE(clear_block_policy(locations_, false));
  EXPECT_TRUE(current_policy().has_value());
  EXPECT_TRUE(policy_file_exists());
  EXPECT_TRUE(guard_exists());
  EXPECT_TRUE(autostart_exists());
  expect_every_blocklist({"news.example.com"});

  EXPECT_TRUE(clear_block_policy(locations_, true));
  expect_nothing_left();
}

TEST_F(PolicyControl, StrictPolicyAfterItsEndClearsWithoutForce) {
  Policy ended;
  ended.strict = true;
  // One millisecond in the past is enough for the strict policy to count as ended, so no force is
  // needed.
  ended.ends_at = now_ms() - 1;
  ended.domains = {"news.example.com"};
  // Stored by a run that ended meanwhile: this process has no current policy.
  write_policy_file(locations_, ended);
  EXPECT_TRUE(clear_block_policy(locations_, false));
  EXPECT_FALSE(policy_file_exists());
}

TEST_F(PolicyControl, ClearingWithoutAnyPolicyRemovesTheGuard) {
  install_guard(locations_, true);
  ASSERT_TRUE(guard_exists());
  EXPECT_TRUE(clear_block_policy(locations_, false));
  EXPECT_FALSE(guard_exists());
  EXPECT_FALSE(autostart_exists());
}

TEST_F(PolicyControl, ReplacingTwoDomainsByOneLeavesOnlyTheNewEntry) {
  set_block_policy(locations_, {}, {"alpha.com", "beta.com"}, 0, false);
  expect_every_blocklist({"alpha.com", "beta.com"});
  set_block_policy(locations_, {}, {"beta.com"}, 0, false);
  expect_every_blocklist({"beta.com"});
  auto written = current_policy()->written;
  // One domain in five browsers leaves 5 entries. Had the old list been added to instead of
  // replaced, the entries for alpha.com would still be counted here.
  ASSERT_EQ(written.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(written[i].name, "beta.com");
  EXPECT_EQ(written[4].name, "*://*.beta.com/*");
}

TEST_F(PolicyControl, WrittenListOfTheStoredPolicyIsCarriedIntoTheNextOne) {
  // An earlier run wrote beta.com into Chrome's file and then ended.
  testing::write_text(testing::browser_file(locations_, 0), R"({"URLBlocklist":["beta.com"]})");
  // The written list marks beta.com as an entry made by the blocker. The next set has to take it
  // over from the file, since nothing is current in this process; otherwise beta.com would stay
  // beside gamma.com in the first browser.
  Policy stored;
  stored.domains = {"beta.com"};
  stored.written = {{testing::browser_file(locations_, 0).string(), "beta.com"}};
  write_policy_file(locations_, stored);
  set_block_policy(locations_, {}, {"gamma.com"}, 0, false);
  expect_every_blocklist({"gamma.com"});
}

TEST_F(PolicyControl, StatusWithoutPolicyKeepsTheLastCountsUntilTheNextSet) {
  set_block_policy(locations_, {"discord"}, {}, 0, false);
  count_close("discord");
  count_close("discord");
  // Clearing empties the lists but keeps the counts, so the two closes can still be read
  // afterwards. The next set starts again with an empty map.
  ASSERT_TRUE(clear_block_policy(locations_, false));
  auto status = build_block_status(locations_);
  EXPECT_FALSE(status.active);
  EXPECT_FALSE(status.strict);
  EXPECT_FALSE(status.locked);
  EXPECT_EQ(status.ends_at, 0u);
  EXPECT_TRUE(status.apps.empty());
  EXPECT_TRUE(status.domains.empty());
  EXPECT_EQ(status.closed, (std::map<std::string, std::uint32_t>{{"discord", 2}}));
  EXPECT_TRUE(set_block_policy(locations_, {"discord"}, {}, 0, false).closed.empty());
}

TEST_F(PolicyControl, EveryCountedCloseIsToldWithWhatMatched) {
  std::vector<std::pair<std::string, std::string>> told;
  set_close_listener(
      [&told](const std::string& name, const std::string& matched) { told.emplace_back(name, matched); });
  set_block_policy(locations_, {"discord"}, {"youtube.com"}, 0, false);
  // Without a second argument the name itself is reported as what matched, hence the pair discord,
  // discord.
  count_close("discord");
  count_close("chrome", "youtube");
  // The listener holds a reference to the local vector, so it has to be removed before the test
  // ends. Counting goes on without it: discord reaches 2 while only one of its closes was told.
  set_close_listener({});
  count_close("discord");
  EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"discord", "discord"}, {"chrome", "youtube"}}));
  EXPECT_EQ(build_block_status(locations_).closed,
            (std::map<std::string, std::uint32_t>{{"chrome", 1}, {"discord", 2}}));
}

TEST_F(PolicyControl, BrowserPolicyReadyNeedsEveryBrowserFile) {
  EXPECT_TRUE(build_block_status(locations_).browser_policy_ready);
  // One missing file out of five is enough to make the answer false. Setting a policy still fills
  // the files that are there.
  std::filesystem::remove(testing::browser_file(locations_, 3));
  EXPECT_FALSE(build_block_status(locations_).browser_policy_ready);
  set_block_policy(locations_, {}, {"alpha.com"}, 0, false);
  EXPECT_EQ(blocklist_of(testing::browser_file(locations_, 0)), std::vector<std::string>{"alpha.com"});
  EXPECT_FALSE(std::filesystem::exists(testing::browser_file(locations_, 3)));  // never created by us
}

class BlockCommands : public PolicyControl {
 protected:
  // The constructor runs before SetUp calls use_locations, so the commands cannot get the test's
  // folders at registration, only when they run.
  BlockCommands() { register_block_commands(registry_); }
  bridge::Json run(const std::string& name, const bridge::Json& args) {
    const bridge::Command* command = registry_.find(name);
    EXPECT_NE(command, nullptr) << name;
    // prepare checks the arguments and hands back the work; the last pair of brackets runs it at
    // once on the test's thread.
    return command->prepare(args, {"main"})();
  }
  bridge::Registry registry_;
};

TEST_F(BlockCommands, AllFiveRunOnWorkers) {
  for (const char* name :
       {"set_block_policy", "clear_block_policy", "block_status", "site_blocking_status", "site_blocking_setup"}) {
    const bridge::Command* command = registry_.find(name);
    // Must be an assertion that stops the test, as the pointer is read next.
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->runs_on, bridge::RunsOn::Worker) << name;
  }
}

TEST_F(BlockCommands, StatusAnswerKeepsItsKeyOrder) {
  auto answer =
      run("set_block_policy", {{"apps", {"Slack"}}, {"domains", {"alpha.com"}}, {"endsAt", 0}, {"strict", false}});
  // Compared as text, because that is where the order of the keys shows.
  EXPECT_EQ(answer.dump(),
            R"({"active":true,"strict":false,"locked":false,"endsAt":0,"apps":["slack"],"domains":["alpha.com"],)"
            R"("closed":{},"browserPolicyReady":true})");
  EXPECT_EQ(run("block_status", bridge::Json::object()), answer);
  EXPECT_EQ(run("clear_block_policy", {{"force", false}}), bridge::Json(true));
  EXPECT_EQ(run("site_blocking_status", bridge::Json::object()), bridge::Json(true));
}

TEST_F(BlockCommands, BadArgumentsFailBeforeAnyWork) {
  // In turn: an end that is not whole, a negative end, a text in place of the app list, and strict
  // left out.
  const bridge::Json bad[] = {
      {{"apps", bridge::Json::array()}, {"domains", bridge::Json::array()}, {"endsAt", 1.5}, {"strict", false}},
      {{"apps", bridge::Json::array()}, {"domains", bridge::Json::array()}, {"endsAt", -1}, {"strict", false}},
      {{"apps", "discord"}, {"domains", bridge::Json::array()}, {"endsAt", 0}, {"strict", false}},
      {{"apps", bridge::Json::array()}, {"domains", bridge::Json::array()}, {"endsAt", 0}},
  };
  for (const auto& args : bad) {
    // Only prepare is called and its result is not run, so the error has to come from the argument
    // check, before a policy could be set.
    EXPECT_THROW(registry_.find("set_block_policy")->prepare(args, {"main"}), bridge::CommandError) << args.dump();
  }
  EXPECT_THROW(registry_.find("clear_block_policy")->prepare({{"force", "yes"}}, {"main"}), bridge::CommandError);
  EXPECT_FALSE(current_policy().has_value());
  EXPECT_FALSE(policy_file_exists());
}

}  // namespace
}  // namespace calmora::blocker
