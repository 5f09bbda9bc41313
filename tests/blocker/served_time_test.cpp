/*
 * Checks how a block's end is decided from two measures: the wall clock and the time counted on
 * the boot clock while the block is in force. The rule tests work on plain values, as a count is
 * started, carried forward with later boot readings, weighed against a policy and turned into text
 * and back. The fixture tests take the same path through files in a temporary folder, from
 * applying or restoring a policy to lifting it. They go through a current policy held for the
 * whole process, so the fixture names its locations first and lifts the block after each test.
 */
#include "blocker/served_time.h"

#include <gtest/gtest.h>

#include "blocker/policy_control.h"
#include "blocker/policy_file.h"
#include "blocker/recovery.h"
#include "blocker_test_support.h"

namespace calmora::blocker {
namespace {

constexpr std::uint64_t kMinute = 60 * 1000;
constexpr std::uint64_t kHour = 60 * kMinute;
// A fixed end in milliseconds keeps the rule tests independent of the machine's clock.
constexpr std::uint64_t kEnd = 1'900'000'000'000;

Policy ending_at(std::uint64_t ends_at, bool strict = true) {
  Policy policy;
  policy.domains = {"alpha.com"};
  policy.ends_at = ends_at;
  policy.strict = strict;
  return policy;
}

// By default this is the count of a one-hour block ending at kEnd. The end is what ties a count to
// its policy, so passing another `ends_at` makes a count that the rule must ignore.
ServedTime served(std::uint64_t served_ms, std::uint64_t planned_ms = kHour, std::uint64_t ends_at = kEnd) {
  return {ends_at, planned_ms, served_ms, {"boot", 1000}};
}

TEST(ServedTimeRule, EndsWithTheWallClockAndTheServedTimeAndNeverLater) {
  struct Row {
    const char* name;
    Policy policy;
    std::uint64_t wall_now;
    std::optional<ServedTime> served;
    bool expired;
  };
  // Once the wall clock has reached the end, a small remainder is forgiven: 5 seconds short counts
  // as served, 2 minutes short does not. Before the end nothing is forgiven, so with the clock set
  // back the same 5 seconds keep the block active until the full hour is served.
  const Row rows[] = {
      {"no end", ending_at(0), kEnd + kHour, served(2 * kHour), false},
      {"no served time, before the end", ending_at(kEnd), kEnd - 1, std::nullopt, false},
      {"no served time, at the end", ending_at(kEnd), kEnd, std::nullopt, true},
      {"served time of another policy", ending_at(kEnd), kEnd, served(0, kHour, kEnd + 1), true},
      {"the end, served in full", ending_at(kEnd), kEnd, served(kHour), true},
      {"the end, served but for a few seconds", ending_at(kEnd), kEnd, served(kHour - 5000), true},
      {"clock two hours ahead, an hour left", ending_at(kEnd), kEnd + kHour, served(0), false},
      {"clock ahead, two minutes left", ending_at(kEnd), kEnd + 1, served(kHour - 2 * kMinute), false},
      {"clock set back, served in full", ending_at(kEnd), kEnd - 2 * kHour, served(kHour), true},
      {"clock set back, a few seconds left", ending_at(kEnd), kEnd - 2 * kHour, served(kHour - 5000), false},
      {"applied after its end", ending_at(kEnd), kEnd + 10, served(0, 0), true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(is_expired(row.policy, row.wall_now, row.served), row.expired) << row.name;
    EXPECT_EQ(is_active(row.policy, row.wall_now, row.served), !row.expired) << row.name;
    // A policy without an end is active but not locked, even though `ending_at` makes it strict.
    EXPECT_EQ(is_locked(row.policy, row.wall_now, row.served), !row.expired && row.policy.ends_at != 0) << row.name;
    Policy not_strict = row.policy;
    not_strict.strict = false;
    EXPECT_FALSE(is_locked(not_strict, row.wall_now, row.served)) << row.name;
  }
}

TEST(ServedTimeRule, PlannedLengthIsWhatWasLeftWhenApplied) {
  auto started = start_serving(kEnd, kEnd - 25 * kMinute, {"boot", 7});
  EXPECT_EQ(started, (ServedTime{kEnd, 25 * kMinute, 0, {"boot", 7}}));
  // Applied 1 ms after its end, a block has nothing left to serve. The plan must be 0, as the
  // plain unsigned difference would wrap round to an enormous length.
  EXPECT_EQ(start_serving(kEnd, kEnd + 1, {"boot", 7}).planned_ms, 0u);
}

TEST(ServedTimeRule, CountsTheBootClockAndGoesOnFromTheLastCountAfterARestart) {
  ServedTime earlier{kEnd, kHour, 10 * kMinute, {"boot-a", 5000}};
  // Within one boot the difference of the readings is added: 10 minutes plus 3 gives 13.
  EXPECT_EQ(served_until(earlier, {"boot-a", 5000 + 3 * kMinute}).served_ms, 13 * kMinute);
  // Readings of different boots cannot be subtracted, so the count stays at 10 minutes. The new
  // reading still replaces the old one, and the next step counts from 2000.
  auto restarted = served_until(earlier, {"boot-b", 2000});
  EXPECT_EQ(restarted.served_ms, 10 * kMinute);
  EXPECT_EQ(restarted.counted_at, (platform::BootClockReading{"boot-b", 2000}));
  // A system that names no boot: a clock that went back is a restart.
  ServedTime unnamed{kEnd, kHour, 10 * kMinute, {"", 5000}};
  EXPECT_EQ(served_until(unnamed, {"", 1000}).served_ms, 10 * kMinute);
  // From 5000 to 6000 the unnamed clock went forward, so it passes for the same boot and adds 1000
  // ms.
  EXPECT_EQ(served_until(unnamed, {"", 6000}).served_ms, 10 * kMinute + 1000);
}

TEST(ServedTimeText, RoundTripsAndRefusesWhatItDidNotWrite) {
  ServedTime value{kEnd, kHour, 42, {"6a9c-boot", 123456}};
  std::string text = served_time_to_text(value);
  EXPECT_EQ(text, R"({"endsAt":1900000000000,"plannedMs":3600000,"servedMs":42,"bootId":"6a9c-boot","bootMs":123456})");
  EXPECT_EQ(served_time_from_text(text), value);
  // In order: no text, not an object, keys missing, a negative number, a boot id that is no
  // string, and a fraction where whole milliseconds are needed.
  for (const char* bad : {"", "[]", "{}", R"({"endsAt":1,"plannedMs":2,"servedMs":-3,"bootId":"b","bootMs":4})",
                          R"({"endsAt":1,"plannedMs":2,"servedMs":3,"bootId":5,"bootMs":4})",
                          R"({"endsAt":1,"plannedMs":2.5,"servedMs":3,"bootId":"b","bootMs":4})"}) {
    EXPECT_FALSE(served_time_from_text(bad).has_value()) << bad;
  }
}

class ServedTimeOnFile : public ::testing::Test {
 protected:
  void SetUp() override {
    locations_ = testing::locations_under(root_.path());
    testing::create_browser_files(locations_);
    use_locations(locations_);
  }
  // The `true` lifts a locked block as well. Without it a strict block would outlive its test,
  // since a lift with `false` is refused while the block is locked.
  void TearDown() override { clear_block_policy(locations_, true); }
  testing::TempFolder root_;
  BlockerLocations locations_;
};

TEST_F(ServedTimeOnFile, WrittenAtApplyAndGoneWithTheLift) {
  auto ends_at = now_ms() + kHour;
  set_block_policy(locations_, {}, {"alpha.com"}, ends_at, true);
  auto stored = read_served_time_file(locations_);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->ends_at, ends_at);
  // The plan is measured a moment after `ends_at` was computed, so it may fall slightly short of
  // the hour.
  EXPECT_NEAR(static_cast<double>(stored->planned_ms), static_cast<double>(kHour), 5000.0);
  EXPECT_LT(stored->served_ms, 5000u);
  EXPECT_EQ(stored->counted_at.boot_id, platform::read_boot_clock().boot_id);
  EXPECT_EQ(read_policy_file(locations_)->ends_at, ends_at) << "the policy file keeps its own format";
  EXPECT_TRUE(clear_block_policy(locations_, true));
  EXPECT_FALSE(std::filesystem::exists(*locations_.data_folder / kServedTimeFileName));
}

TEST_F(ServedTimeOnFile, ARestartGoesOnFromTheServedTimeOnFileWhateverTheWallClockSays) {
  // Before a restart, 40 minutes of an hour were served; meanwhile the clock
  // was put past the block's end.
  auto policy = ending_at(now_ms() - 1);
  write_policy_file(locations_, policy);
  // Twenty minutes are still to serve. The large reading belongs to another boot and must not
  // enter any subtraction with this boot's clock.
  write_served_time_file(locations_, {policy.ends_at, kHour, 40 * kMinute, {"an-earlier-boot", 999'999'999}});

  restore_at_startup();
  ASSERT_TRUE(current_policy().has_value());
  auto served = current_served_time();
  ASSERT_TRUE(served.has_value());
  // The lower bound fails if the count starts anew, and the upper one fails if time between the
  // two boots' readings is added.
  EXPECT_GE(served->served_ms, 40 * kMinute);
  EXPECT_LT(served->served_ms, 41 * kMinute);
  EXPECT_EQ(served->planned_ms, kHour);
  EXPECT_TRUE(build_block_status(locations_).locked);
  EXPECT_FALSE(clear_block_policy(locations_, false));
  auto on_file = read_served_time_file(locations_);
  ASSERT_TRUE(on_file.has_value());
  EXPECT_EQ(on_file->counted_at.boot_id, platform::read_boot_clock().boot_id) << "counted on in this boot";
}

}  // namespace
}  // namespace calmora::blocker
