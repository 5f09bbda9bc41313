/*
 * Checks what each recovery run does with the traces an earlier run may have left: a policy file,
 * guard files and blocked sites in the browser files. One table of rows gives the starting state,
 * the mode, the expected exit code and what remains. It is worked through twice, first by calling
 * the functions in this process and then by starting the real program with the matching flag.
 * Further tests cover the restore at startup, several flags at once, and a wall clock that is
 * moved while a block is running.
 */
#include "blocker/recovery.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/guard.h"
#include "blocker/policy_control.h"
#include "blocker/policy_file.h"
#include "blocker/served_time.h"
#include "blocker_test_support.h"
#include "child_process.h"
#include "platform/linux/guard_files.h"

namespace calmora::blocker {
namespace {

using namespace std::chrono_literals;
using testing::browser_file;

constexpr std::uint64_t kHour = 3600 * 1000;

// Locked is strict with an end an hour ahead, Expired is strict with an end just past, and
// EndlessStrict has no end and so is not locked. Unreadable is a file that the reader refuses, and
// None has no policy file but still has the guard and browser entries.
enum class Stored { Locked, ActiveNotStrict, EndlessStrict, Expired, Unreadable, None };

// A policy file as a crafted run left it, with the guard files and a
// blocked site in the browser files that go with it.
void store(const BlockerLocations& locations, Stored stored) {
  // The guard is installed for each state, autostart entry included, so a row that expects no
  // guard proves that it was removed.
  install_guard(locations, true);
  for (std::size_t i = 0; i < locations.browsers.size(); ++i) {
    if (!std::filesystem::exists(browser_file(locations, i))) continue;
    // This format takes two files: policies.json holds the active pattern, and the browser's own
    // file records that the blocker added it.
    if (locations.browsers[i].format == PolicyFormat::FirefoxPolicies) {
      testing::write_text(locations.browsers[i].folder / "policies.json",
                          R"({"policies":{"WebsiteFilter":{"Block":["*://*.alpha.com/*"]}}})");
      testing::write_text(browser_file(locations, i), R"({"addedBlockPatterns":["*://*.alpha.com/*"]})");
    } else {
      testing::write_text(browser_file(locations, i), R"({"URLBlocklist":["alpha.com"]})");
    }
  }
  Policy policy;
  policy.domains = {"alpha.com"};
  switch (stored) {
    case Stored::Locked:
      policy.strict = true;
      policy.ends_at = now_ms() + kHour;
      break;
    case Stored::ActiveNotStrict:
      policy.ends_at = now_ms() + kHour;
      break;
    // ends_at keeps its default of 0, which means no end.
    case Stored::EndlessStrict:
      policy.strict = true;
      break;
    case Stored::Expired:
      policy.strict = true;
      policy.ends_at = now_ms() - 1;
      break;
    case Stored::Unreadable:
      testing::write_text(*policy_file_path(locations), R"({"apps":[],"domains":[],"endsAt":1.5,"strict":false})");
      // Returns early, because the write below would replace the crafted text with a readable
      // policy.
      return;
    case Stored::None:
      return;
  }
  // The written list stays empty although the browser files hold alpha.com. Rows that expect clean
  // browser files thus show that the sweep finds entries the policy does not list.
  write_policy_file(locations, policy);
}

// The guard flag stands for the timer, the service and the autostart entry together; each is
// checked against it, so a guard removed only in part fails the row.
struct Remains {
  bool policy_file;
  bool guard;
  bool browser_entries;
};

void expect_remains(const BlockerLocations& locations, Remains remains, const std::string& row) {
  EXPECT_EQ(std::filesystem::exists(*policy_file_path(locations)), remains.policy_file) << row;
  EXPECT_EQ(std::filesystem::exists(guard_unit_folder(*locations.guard_folder) / "calmora-guard.timer"), remains.guard)
      << row;
  EXPECT_EQ(std::filesystem::exists(guard_unit_folder(*locations.guard_folder) / "calmora-guard.service"),
            remains.guard)
      << row;
  EXPECT_EQ(std::filesystem::exists(guard_autostart_folder(*locations.guard_folder) / kGuardAutostartFileName),
            remains.guard)
      << row;
  for (std::size_t i = 0; i < locations.browsers.size(); ++i) {
    if (!std::filesystem::exists(browser_file(locations, i))) continue;
    // The flag is compared with whether the browser still blocks something, not with which site it
    // blocks.
    EXPECT_EQ(!testing::blocked_sites(locations, i).empty(), remains.browser_entries)
        << row << ", " << locations.browsers[i].short_name;
  }
}

// The order matters: the executable test uses the value as an index into its array of flags.
enum class Mode { UninstallCheck, Cleanup, Resume };

// An exit code of 1 belongs to the uninstall check of a locked block alone. After an unreadable
// file the guard and the browser entries go, but the file itself stays.
struct Row {
  Mode mode;
  Stored stored;
  int exit_code;  // -1: the application starts
  Remains remains;
  const char* name;
};

// Every row of the recovery table, plus the unreadable file and the endless strict policy.
const Row kRows[] = {
    {Mode::UninstallCheck, Stored::Locked, 1, {true, true, true}, "uninstall-check, locked"},
    {Mode::UninstallCheck, Stored::ActiveNotStrict, 0, {false, false, false}, "uninstall-check, other policy"},
    {Mode::UninstallCheck, Stored::EndlessStrict, 0, {false, false, false}, "uninstall-check, endless strict"},
    {Mode::UninstallCheck, Stored::None, 0, {false, false, false}, "uninstall-check, none"},
    {Mode::UninstallCheck, Stored::Unreadable, 0, {true, false, false}, "uninstall-check, unreadable"},
    {Mode::Cleanup, Stored::Expired, 0, {false, false, false}, "cleanup, expired"},
    {Mode::Cleanup, Stored::ActiveNotStrict, 0, {true, true, true}, "cleanup, active"},
    {Mode::Cleanup, Stored::EndlessStrict, 0, {true, true, true}, "cleanup, endless strict"},
    {Mode::Cleanup, Stored::None, 0, {false, false, false}, "cleanup, none"},
    {Mode::Cleanup, Stored::Unreadable, 0, {true, false, false}, "cleanup, unreadable"},
    {Mode::Resume, Stored::Locked, -1, {true, true, true}, "resume, active"},
    {Mode::Resume, Stored::EndlessStrict, -1, {true, true, true}, "resume, endless strict"},
    {Mode::Resume, Stored::Expired, 0, {false, false, false}, "resume, expired"},
    {Mode::Resume, Stored::None, 0, {false, false, false}, "resume, none"},
};

class Recovery : public ::testing::Test {
 protected:
  // The recovery functions take no locations, so they reach the temporary folder only through
  // use_locations. There is no TearDown here: a test that makes a policy current has to clear it
  // itself.
  void SetUp() override {
    locations_ = testing::locations_under(root_.path());
    testing::create_browser_files(locations_);
    use_locations(locations_);
  }
  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(Recovery, EveryRowInProcessWithBrowserFiles) {
  for (const auto& row : kRows) {
    store(locations_, row.stored);
    switch (row.mode) {
      case Mode::UninstallCheck:
        EXPECT_EQ(uninstall_check(), row.exit_code) << row.name;
        break;
      case Mode::Cleanup:
        EXPECT_EQ(cleanup_run(), row.exit_code) << row.name;
        break;
      case Mode::Resume:
        // The function gives a decision and not an exit code, so -1 in the table is matched with
        // starting the application and 0 with ending the process.
        EXPECT_EQ(resume_run(), row.exit_code < 0 ? ResumeDecision::StartApplication : ResumeDecision::EndProcess)
            << row.name;
        break;
    }
    expect_remains(locations_, row.remains, row.name);
    // Even a resume that decides to start the application only decides; making the stored policy
    // current is left to restore_at_startup.
    EXPECT_FALSE(current_policy().has_value()) << row.name;
    // Some rows leave the file in place, and store() does not delete it for None. Without this,
    // the cleanup row for none would find the endless strict policy of the row before it. Removing
    // an absent file does nothing.
    std::filesystem::remove(*policy_file_path(locations_));
  }
}

TEST_F(Recovery, RestoreAtStartup) {
  store(locations_, Stored::None);
  restore_at_startup();  // sweeps, leaves the guard alone
  // Unlike the cleanup run, which removes the guard when there is no policy, startup leaves it in
  // place and only clears the browser entries.
  expect_remains(locations_, {false, true, false}, "none");

  store(locations_, Stored::Expired);
  restore_at_startup();
  expect_remains(locations_, {false, false, false}, "expired");

  store(locations_, Stored::Locked);
  // Read before the restore, which writes the policy again with its written list filled in.
  auto stored = read_policy_file(locations_);
  restore_at_startup();
  ASSERT_TRUE(current_policy().has_value());
  EXPECT_EQ(current_policy()->domains, stored->domains);
  EXPECT_EQ(current_policy()->ends_at, stored->ends_at);
  // The stored list was empty; one domain applied to five browsers gives 5 entries.
  EXPECT_EQ(current_policy()->written.size(), 5u);
  expect_remains(locations_, {true, true, true}, "active");
  for (std::size_t i = 0; i < locations_.browsers.size(); ++i) {
    EXPECT_EQ(testing::blocked_sites(locations_, i), std::vector<std::string>{"alpha.com"});
  }
  // The policy is locked and current in this process, so it takes force to keep it from reaching
  // later tests.
  clear_block_policy(locations_, true);
}

// The output without the reports of a failing `systemctl --user`, as on a
// machine without a user service manager.
std::string without_service_manager_reports(const std::string& output) {
  std::istringstream lines(output);
  std::string rest;
  for (std::string line; std::getline(lines, line);) {
    // Drops the matching lines and gives the others their line break back, so output made up of
    // nothing but such reports becomes empty.
    if (!line.starts_with("calmora: warning: systemctl --user ")) rest += line + "\n";
  }
  return rest;
}

// The real program, as the guard or an uninstaller starts it: its data and
// guard files under a temporary XDG_CONFIG_HOME, no display.
class RecoveryExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(CALMORA_EXECUTABLE).empty()) GTEST_SKIP() << "the application is not built";
    auto config = root_.path() / "config";
    // The program works out its folders from XDG_CONFIG_HOME, so these paths have to match what it
    // derives, or the test would store and check files in the wrong place. The browser folders are
    // not set here; the in-process rows cover the browser entries.
    locations_.data_folder = config / "app.calmora.desktop";
    locations_.guard_folder = config;
    locations_.own_executable = CALMORA_EXECUTABLE;
    environment_ = {"XDG_CONFIG_HOME=" + config.string(), "HOME=" + root_.path().string(), "PATH=/usr/bin:/bin"};
  }
  // Runs the program, through `prefix` when given, and answers its exit code and output.
  std::pair<int, std::string> run(std::vector<std::string> flags, std::vector<std::string> prefix = {}) {
    auto output = root_.path() / "output";
    // The program goes in front of its flags and then the prefix in front of the program, giving
    // for example faketime, +2 hours, the program, --cleanup. The first element is what gets
    // started.
    flags.insert(flags.begin(), CALMORA_EXECUTABLE);
    flags.insert(flags.begin(), prefix.begin(), prefix.end());
    testing::ChildProcess::Options options;
    options.output_file = output;
    options.environment = environment_;
    testing::ChildProcess program(flags.front(), flags, options);
    EXPECT_TRUE(program.wait_until_ended(30s));
    // A run without an exit code is reported as -1, which matches neither 0 nor 1.
    return {program.exit_code().value_or(-1), testing::read_text(output)};
  }

  testing::TempFolder root_;
  BlockerLocations locations_;
  std::vector<std::string> environment_;
};

TEST_F(RecoveryExecutable, EveryRowWithExitCodesAndWhatRemains) {
  // Has to stay in the order of Mode, whose value picks the flag.
  const char* flags[] = {"--uninstall-check", "--cleanup", "--resume"};
  for (const auto& row : kRows) {
    store(locations_, row.stored);
    auto [exit_code, output] = run({flags[static_cast<int>(row.mode)]});
    if (row.exit_code < 0) {
      // Started as the application, which cannot run without a display.
      EXPECT_NE(output.find("error while running Calmora"), std::string::npos) << row.name << ": " << output;
      EXPECT_NE(exit_code, 0) << row.name;
    } else {
      EXPECT_EQ(exit_code, row.exit_code) << row.name << ": " << output;
      EXPECT_EQ(without_service_manager_reports(output), "") << row.name;
    }
    expect_remains(locations_, row.remains, row.name);
    std::filesystem::remove(*policy_file_path(locations_));
  }
}

TEST_F(RecoveryExecutable, UninstallCheckWinsWhereverItStands) {
  store(locations_, Stored::Locked);
  // Only an uninstall check of a locked block ends with 1, and a cleanup of the same state ends
  // with 0, so the code shows which flag was obeyed, whether it stands last or first.
  EXPECT_EQ(run({"--resume", "--uninstall-check"}).first, 1);
  EXPECT_EQ(run({"--uninstall-check", "--cleanup"}).first, 1);
  expect_remains(locations_, {true, true, true}, "locked");
  store(locations_, Stored::Expired);
  EXPECT_EQ(run({"--resume", "--cleanup"}).first, 0);
  expect_remains(locations_, {false, false, false}, "expired");
}

// The system's clock put two hours ahead while a locked block has an hour
// left. faketime moves the wall clock only, as setting the date does; the
// boot clock stays (FAKETIME_DONT_FAKE_MONOTONIC).
TEST_F(RecoveryExecutable, ClockPutAheadEndsNoLockedBlock) {
  const char* faketime = "/usr/bin/faketime";
  if (!std::filesystem::exists(faketime)) GTEST_SKIP() << "needs the faketime package";
  environment_.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
  const std::vector<std::string> two_hours_ahead = {faketime, "+2 hours"};

  // As an earlier version left it, without served time: the moved clock ends it.
  store(locations_, Stored::Locked);
  // The block ends an hour from now, but the program sees a time two hours from now and takes it
  // as ended an hour ago.
  EXPECT_EQ(run({"--cleanup"}, two_hours_ahead).first, 0);
  expect_remains(locations_, {false, false, false}, "no served time");

  store(locations_, Stored::Locked);
  auto policy = read_policy_file(locations_);
  // The record has to start from the end in the stored policy, which is why the policy is read
  // back first. It ties that end to the present wall clock and boot clock, so a later run can tell
  // real time passing from a moved clock.
  write_served_time_file(locations_, start_serving(policy->ends_at, now_ms(), platform::read_boot_clock()));
  auto [check, check_output] = run({"--uninstall-check"}, two_hours_ahead);
  EXPECT_EQ(check, 1) << check_output;
  EXPECT_EQ(run({"--cleanup"}, two_hours_ahead).first, 0);
  auto [resume, resume_output] = run({"--resume"}, two_hours_ahead);
  // This message appears only when the resume chose to start the application, so here it shows
  // that the block was still taken as running.
  EXPECT_NE(resume_output.find("error while running Calmora"), std::string::npos) << resume_output;
  expect_remains(locations_, {true, true, true}, "served time");
  auto served = read_served_time_file(locations_);
  ASSERT_TRUE(served.has_value());
  // Counting the jump would have added 7,200,000 ms; only the short real time between the runs may
  // be counted, which stays below a minute.
  EXPECT_LT(served->served_ms, 60'000u) << "the moved clock served nothing";
}

}  // namespace
}  // namespace calmora::blocker
