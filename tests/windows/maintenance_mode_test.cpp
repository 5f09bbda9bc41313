// The maintenance modes, run as the real calmora.exe with crafted policy
// files in %APPDATA%\app.calmora.desktop. It uses the real reg.exe and
// schtasks.exe; Wine's schtasks.exe fails, which the modes ignore.
#include <gtest/gtest.h>

#include <fstream>

#include "blocker/policy_file.h"
#include "platform/site_blocking.h"
#include "platform/windows/utf16.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

// Each case seeds the registry and a policy file, runs calmora.exe to its end with one or two
// arguments, and compares the exit code and what is left behind. store() builds the state and
// expect_remains() reads it back, both through the same locations_ in a temporary folder to which
// SetUp() also points APPDATA. The registry outlives a single run, so it has to be reset before a
// state is stored.
constexpr std::uint64_t kHour = 3600 * 1000;

enum class Stored { Locked, ActiveNotStrict, EndlessStrict, Expired, Unreadable, None };

// What must still exist after the run. browser_value covers two things, the value under Chrome's
// key and its bookkeeping entry, since they have to stay or go together.
struct Remains {
  bool policy_file;
  bool run_value;
  bool browser_value;
};

struct Row {
  std::vector<std::string> arguments;
  Stored stored;
  int exit_code;
  Remains remains;
};

class MaintenanceModes : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_registry();
    set_environment("APPDATA", platform::windows::to_utf8(folder_.path().wstring()));
  }

  // What a run of the application left: a policy file, the Run value and a
  // bookkept browser value.
  void store(Stored stored) {
    // Browsers without a policy key are skipped by write_browser_entries. Creating Chrome's key
    // first gives alpha.com the value "1" and the bookkeeping entry "chrome-1", the fixed names
    // that expect_remains() looks for.
    reg({"add", kChromeKey, "/f"});
    blocker::Policy policy;
    policy.domains = {"alpha.com"};
    // Done before the switch, so that None and Unreadable also leave browser and Run values
    // behind, with no policy file that could list them.
    policy.written = blocker::write_browser_entries(locations_, policy.domains);
    reg({"add", kRunKey, "/v", "CalmoraGuard", "/t", "REG_SZ", "/d", "\"calmora.exe\" --resume", "/f"});
    auto now = blocker::now_ms();
    switch (stored) {
      case Stored::Locked:
        policy.strict = true;
        policy.ends_at = now + kHour;
        break;
      case Stored::ActiveNotStrict:
        policy.ends_at = now + kHour;
        break;
      // ends_at keeps its default. The table expects such a policy to let the uninstall check pass
      // with 0, unlike Locked, yet --cleanup treats it as still active.
      case Stored::EndlessStrict:
        policy.strict = true;
        break;
      case Stored::Expired:
        policy.ends_at = now - 1;
        break;
      // Written as raw text, with a fractional endsAt, into a folder that must be created first
      // because the stream does not create it. Returning here keeps the regular write below from
      // replacing it.
      case Stored::Unreadable:
        std::filesystem::create_directories(*locations_.data_folder);
        std::ofstream(*blocker::policy_file_path(locations_), std::ios::binary)
            << R"({"apps":[],"domains":[],"endsAt":1.5,"strict":false})";
        return;
      case Stored::None:
        return;
    }
    blocker::write_policy_file(locations_, policy);
  }

  void expect_remains(Remains remains, const std::string& row) {
    EXPECT_EQ(std::filesystem::exists(*blocker::policy_file_path(locations_)), remains.policy_file) << row;
    EXPECT_EQ(registry_value(kRunKey, "CalmoraGuard").has_value(), remains.run_value) << row;
    EXPECT_EQ(registry_value(kChromeKey, "1").has_value(), remains.browser_value) << row;
    EXPECT_EQ(registry_value(kBookkeepingKey, "chrome-1").has_value(), remains.browser_value) << row;
  }

  TempFolder folder_;
  blocker::BlockerLocations locations_ = test_locations(folder_.path());
};

TEST_F(MaintenanceModes, EachModeActsOnThePolicyFileAsItsTableSays) {
  // The same state can end differently by mode: ActiveNotStrict is cleared by --uninstall-check
  // but left whole by --cleanup. In the two-flag rows the other mode decides even though --resume
  // comes first.
  const std::vector<Row> rows = {
      {{"--uninstall-check"}, Stored::Locked, 1, {true, true, true}},
      {{"--uninstall-check"}, Stored::ActiveNotStrict, 0, {false, false, false}},
      {{"--uninstall-check"}, Stored::EndlessStrict, 0, {false, false, false}},
      {{"--uninstall-check"}, Stored::None, 0, {false, false, false}},
      {{"--uninstall-check"}, Stored::Unreadable, 0, {true, false, false}},
      {{"--cleanup"}, Stored::Expired, 0, {false, false, false}},
      {{"--cleanup"}, Stored::ActiveNotStrict, 0, {true, true, true}},
      {{"--cleanup"}, Stored::EndlessStrict, 0, {true, true, true}},
      {{"--cleanup"}, Stored::None, 0, {false, false, false}},
      {{"--resume"}, Stored::Expired, 0, {false, false, false}},
      {{"--resume"}, Stored::None, 0, {false, false, false}},
      {{"--resume", "--uninstall-check"}, Stored::Locked, 1, {true, true, true}},
      {{"--resume", "--cleanup"}, Stored::Expired, 0, {false, false, false}},
  };
  for (const auto& row : rows) {
    std::string name = row.arguments.front() + (row.arguments.size() > 1 ? " " + row.arguments.back() : "") +
                       " with stored state " + std::to_string(static_cast<int>(row.stored));
    // The framework calls SetUp() once per test, not per row. Without this call, registry values
    // kept by one row would be counted in the next.
    SetUp();
    store(row.stored);
    auto finished = run_to_end(build_folder() / "calmora.exe", row.arguments);
    EXPECT_EQ(finished.exit_code, row.exit_code) << name << "\n" << finished.output;
    expect_remains(row.remains, name);
    std::error_code ignored;
    // SetUp() does not empty the folder. A policy file kept by the EndlessStrict cleanup row would
    // otherwise still be there for the None row after it.
    std::filesystem::remove_all(*locations_.data_folder, ignored);
  }
}

// A resume run with an active policy starts the application, whose web view
// cannot start under Wine (no WebView2 Runtime): the normal start fails and
// changes nothing.
TEST_F(MaintenanceModes, ResumeWithAnActivePolicyGoesOnToTheNormalStart) {
  store(Stored::ActiveNotStrict);
  auto finished = run_to_end(build_folder() / "calmora.exe", {"--resume"});
  EXPECT_EQ(finished.exit_code, 1);
  EXPECT_NE(finished.output.find("error while running Calmora: "), std::string::npos) << finished.output;
  EXPECT_NE(finished.output.find("WebView2 Runtime"), std::string::npos) << finished.output;
  expect_remains({true, true, true}, "resume with an active policy");
}

TEST_F(MaintenanceModes, AnythingButAWholeFlagIsANormalStart) {
  // With an expired policy a recognised --cleanup would remove all three remains, so finding them
  // afterwards proves that no argument was taken for the flag. As nothing may change, one stored
  // state serves the whole loop.
  store(Stored::Expired);
  for (const char* argument : {"--Cleanup", "--cleanup=1", "-cleanup"}) {
    auto finished = run_to_end(build_folder() / "calmora.exe", {argument});
    EXPECT_EQ(finished.exit_code, 1) << argument;
    // Searching backwards from position 0 can match only at the start, so the output has to begin
    // with this message.
    EXPECT_EQ(finished.output.rfind("error while running Calmora: ", 0), 0u) << argument << ": " << finished.output;
  }
  expect_remains({true, true, true}, "not a flag");
}

}  // namespace
}  // namespace calmora::windows_testing
