// The guard: the Run value through the real reg.exe, the scheduled task
// through the recorder standing in for schtasks.exe (which Wine lacks).
#include <gtest/gtest.h>

#include "platform/guard.h"
#include "platform/windows/utf16.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

class Guard : public ::testing::Test {
 protected:
  // Clears the registry before each test, so a Run value left by an earlier one cannot satisfy or
  // spoil a check.
  void SetUp() override { reset_registry(); }
  // The order of these members matters, as they are initialised from top to bottom: the recorder
  // and the locations need the folder's path, and the executable's path is read from the
  // locations.
  TempFolder folder_;
  Recorder recorder_{folder_.path()};  // answers 1: every task run fails
  blocker::BlockerLocations locations_ = test_locations(folder_.path());
  std::string executable_ = platform::windows::to_utf8(locations_.own_executable->wstring());
};

TEST_F(Guard, StrictInstallsTheRunValueAndTheTaskForResume) {
  blocker::install_guard(locations_, true);
  // The quotes keep a path with spaces together as one program name, with the option after it.
  std::string command = "\"" + executable_ + "\" --resume";
  EXPECT_EQ(registry_value(kRunKey, "CalmoraGuard"), command);
  // The recorder fails the task run, yet the Run value checked above is in place, so the two parts
  // do not depend on each other.
  EXPECT_EQ(recorder_.runs(), (std::vector<std::vector<std::string>>{{"/Create", "/SC", "MINUTE", "/MO", "1", "/TN",
                                                                      "Calmora Guard", "/TR", command, "/F"}}));
}

TEST_F(Guard, NotStrictRemovesTheRunValueAndRunsCleanupEveryMinute) {
  blocker::install_guard(locations_, true);
  // Switching to non-strict creates the task again under the same name, with /F to overwrite it,
  // so the second run is another /Create with no /Delete before it.
  blocker::install_guard(locations_, false);
  EXPECT_EQ(registry_value(kRunKey, "CalmoraGuard"), std::nullopt);
  auto runs = recorder_.runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1], (std::vector<std::string>{"/Create", "/SC", "MINUTE", "/MO", "1", "/TN", "Calmora Guard", "/TR",
                                               "\"" + executable_ + "\" --cleanup", "/F"}));
}

TEST_F(Guard, RemovingDeletesBothAndIgnoresFailures) {
  blocker::install_guard(locations_, true);
  blocker::remove_guard(locations_);
  // By now the Run value is gone, but the deletion is still attempted and must pass without an
  // error.
  blocker::remove_guard(locations_);
  EXPECT_EQ(registry_value(kRunKey, "CalmoraGuard"), std::nullopt);
  auto runs = recorder_.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1], (std::vector<std::string>{"/Delete", "/TN", "Calmora Guard", "/F"}));
  EXPECT_EQ(runs[2], runs[1]);
}

TEST_F(Guard, WithoutItsOwnPathNothingIsInstalled) {
  // Both the Run value and the task need the executable's path for their command, so without it
  // neither may be written.
  locations_.own_executable.reset();
  blocker::install_guard(locations_, true);
  EXPECT_EQ(registry_value(kRunKey, "CalmoraGuard"), std::nullopt);
  EXPECT_TRUE(recorder_.runs().empty());
}

}  // namespace
}  // namespace calmora::windows_testing
