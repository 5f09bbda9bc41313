/*
 * Drives ConnectionFailureLog with a hand-moved clock and compares what it writes to standard
 * error, so the limit on lines per minute is checked exactly and without waiting.
 */
#include "lan/connection_failure_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "manual_clock.h"

namespace calmora::lan {
namespace {

std::size_t lines_in(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(ConnectionFailureLog, APeerCannotFloodTheLogAndTheGapIsCounted) {
  testing::ManualClock clock;
  ConnectionFailureLog log(clock);
  ::testing::internal::CaptureStderr();
  // All 25 reports fall at one clock reading. The count of 5 expected later means that 20 get
  // through, so this number and that text must change together.
  for (int index = 0; index < 25; ++index) log.report(LogLevel::Warning, "read a request (10.0.0.9): bad method");
  std::string first_minute = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lines_in(first_minute), ConnectionFailureLog::kMostLinesPerMinute);
  EXPECT_EQ(first_minute.substr(0, first_minute.find('\n')), "calmora: warning: read a request (10.0.0.9): bad method");

  // A full minute opens a new allowance. The count of held-back lines comes out with the next
  // report, ahead of that report's own line.
  clock.advance(60000);
  ::testing::internal::CaptureStderr();
  log.report(LogLevel::Warning, "accept a connection: too many open files");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "calmora: warning: 5 more connection failures were not logged\n"
            "calmora: warning: accept a connection: too many open files\n");
}

TEST(ConnectionFailureLog, LinesBelowTheThresholdUseNoneOfTheMinute) {
  if (log_threshold() != LogLevel::Info) GTEST_SKIP() << "CALMORA_LOG sets another threshold";
  testing::ManualClock clock;
  ConnectionFailureLog log(clock);
  ::testing::internal::CaptureStderr();
  // If these 50 counted, they would use up the minute and the warning after them would be held
  // back.
  for (int index = 0; index < 50; ++index) log.report(LogLevel::Debug, "read a request (10.0.0.9): end of stream");
  log.report(LogLevel::Warning, "write an answer (10.0.0.9): bad file descriptor");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "calmora: warning: write an answer (10.0.0.9): bad file descriptor\n");
}

}  // namespace
}  // namespace calmora::lan
