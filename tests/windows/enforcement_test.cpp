// The enforcement pass against real processes under Wine: stand-in
// applications whose version resources name Microsoft Teams and Discord.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "blocker/enforcement.h"
#include "blocker/policy_control.h"
#include "blocker/policy_file.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

// The longest wait for a process to end, in milliseconds. Processes expected to survive are asked
// with a limit of 0 instead, so they cost no waiting time.
constexpr DWORD kEndLimitMs = 10000;

class Enforcement : public ::testing::Test {
 protected:
  // Starts a copy of a stand-in app under the given file name.
  ChildProcess& start(const char* built_name, const char* file_name) {
    // The copy gets the file name the test wants but keeps the version resource of the built
    // program, so the two ways of recognising an app can be tried separately.
    auto copy = folder_.path() / file_name;
    std::filesystem::copy_file(build_folder() / built_name, copy, std::filesystem::copy_options::overwrite_existing);
    // Held through unique_ptr so that the references handed out stay valid when the vector grows
    // with later starts.
    children_.push_back(std::make_unique<ChildProcess>(copy));
    return *children_.back();
  }

  // How often an app has been closed so far, with 0 for a name that has no entry. The counts are
  // not reset between tests, so the tests compare with a value taken before the pass.
  static std::uint32_t closed(const std::string& name) {
    auto counts = blocker::closed_counts();
    auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
  }

  // Members are destroyed in reverse order, so the child processes' objects go before the folder
  // that holds their executables.
  TempFolder folder_;
  std::vector<std::unique_ptr<ChildProcess>> children_;
  blocker::EnforcementMemory memory_;
};

TEST_F(Enforcement, BlockedAppsEndByTheirNameOrTheirVersionResource) {
  auto& collaboration = start("test_app_teams.exe", "collab.exe");
  auto& chat = start("test_app_discord.exe", "chatter.exe");
  auto& discord = start("test_app_plain.exe", "discord.exe");
  auto& other = start("test_app_plain.exe", "notes.exe");
  auto teams_before = closed("teams");
  auto discord_before = closed("discord");

  blocker::Policy policy;
  policy.apps = {"teams", "discord"};
  blocker::enforce_policy(policy, memory_);

  EXPECT_EQ(collaboration.exit_code_within(kEndLimitMs), 1u);
  EXPECT_EQ(chat.exit_code_within(kEndLimitMs), 1u);
  EXPECT_EQ(discord.exit_code_within(kEndLimitMs), 1u);
  // No exit code means that the process is still running. It is asked last, after the blocked ones
  // have ended, so the pass has had its effect by then.
  EXPECT_EQ(other.exit_code_within(0), std::nullopt);
  EXPECT_EQ(closed("teams"), teams_before + 1);
  // Two more for one name: chatter.exe is recognised by its version resource and discord.exe by
  // its file name.
  EXPECT_EQ(closed("discord"), discord_before + 2);
}

TEST_F(Enforcement, ProtectedProcessesAreNeverTouched) {
  auto& explorer = start("test_app_plain.exe", "explorer.exe");
  blocker::Policy policy;
  // The policy names the process outright, so only its protection can keep it running.
  policy.apps = {"explorer"};
  blocker::enforce_policy(policy, memory_);
  EXPECT_EQ(explorer.exit_code_within(0), std::nullopt);
  EXPECT_EQ(closed("explorer"), 0u);
}

TEST_F(Enforcement, AStrictBlockWithSitesEndsBrowsersThatTakeNoPolicyKey) {
  auto& firefox = start("test_app_plain.exe", "firefox.exe");
  auto& opera = start("test_app_plain.exe", "opera.exe");
  auto& chrome = start("test_app_plain.exe", "chrome.exe");
  auto& edge = start("test_app_plain.exe", "msedge.exe");
  auto firefox_before = closed("firefox");
  auto opera_before = closed("opera");

  blocker::Policy policy;
  policy.domains = {"youtube.com"};
  // Strictness and a site are both needed: no app is listed here, yet Firefox and Opera end, while
  // Chrome and Edge stay open. The next test takes away one condition at a time.
  policy.strict = true;
  blocker::enforce_policy(policy, memory_);

  EXPECT_EQ(firefox.exit_code_within(kEndLimitMs), 1u);
  EXPECT_EQ(opera.exit_code_within(kEndLimitMs), 1u);
  EXPECT_EQ(chrome.exit_code_within(0), std::nullopt);
  EXPECT_EQ(edge.exit_code_within(0), std::nullopt);
  EXPECT_EQ(closed("firefox"), firefox_before + 1);
  EXPECT_EQ(closed("opera"), opera_before + 1);
}

TEST_F(Enforcement, BrowsersStayWithoutStrictnessOrWithoutSites) {
  auto& firefox = start("test_app_plain.exe", "firefox.exe");
  blocker::Policy not_strict;
  not_strict.domains = {"youtube.com"};
  blocker::Policy no_sites;
  no_sites.strict = true;
  no_sites.apps = {"someapp"};
  blocker::enforce_policy(not_strict, memory_);
  // Both passes run before the check, so the browser must survive each of them.
  blocker::enforce_policy(no_sites, memory_);
  EXPECT_EQ(firefox.exit_code_within(0), std::nullopt);
}

TEST_F(Enforcement, APolicyPastItsEndIsLiftedWithinAPass) {
  reset_registry();
  Recorder recorder(folder_.path());
  auto locations = test_locations(folder_.path());
  blocker::use_locations(locations);
  reg({"add", kChromeKey, "/f"});
  blocker::Policy policy;
  policy.domains = {"alpha.com"};
  // One millisecond in the past, so the policy has already run out when it is applied.
  policy.ends_at = blocker::now_ms() - 1;
  // The apply starts the enforcement thread, which may lift the policy
  // before this test's own pass; that pass then waits for the lift to end.
  blocker::apply_policy(locations, policy);
  blocker::run_enforcement_pass(locations, memory_);

  EXPECT_EQ(blocker::current_policy(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(*blocker::policy_file_path(locations)));
  EXPECT_EQ(registry_value(kChromeKey, "1"), std::nullopt);
  EXPECT_TRUE(registry_values(kBookkeepingKey).empty());
  auto runs = recorder.runs();
  // Applying creates the scheduled task and lifting deletes it. Exactly two runs also show that
  // the policy is lifted once, whichever thread gets there first.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].front(), "/Create");
  EXPECT_EQ(runs[1], (std::vector<std::string>{"/Delete", "/TN", "Calmora Guard", "/F"}));
  reset_registry();
}

}  // namespace
}  // namespace calmora::windows_testing
