/*
 * Checks the names of the log levels, the form of a line on standard error and the threshold below
 * which lines are dropped.
 */
#include "common/log.h"

#include <gtest/gtest.h>

#include <optional>

namespace calmora {
namespace {

TEST(Log, LevelsAreNamedAsTheEnvironmentNamesThem) {
  const std::pair<const char*, std::optional<LogLevel>> cases[] = {
      {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning}, {"error", LogLevel::Error},
      {"DEBUG", std::nullopt},    {"", std::nullopt},       {"warn", std::nullopt},         {"errors", std::nullopt}};
  // Names must match exactly: capitals, shortened forms and longer words give no level.
  for (const auto& [name, level] : cases) EXPECT_EQ(log_level_named(name), level) << name;
}

TEST(Log, ALineNamesItsLevelAndEndsTheLine) {
  ::testing::internal::CaptureStderr();
  log_warning("could not save lan-sync.json");
  // A line break inside the message is kept as it is, with no second prefix after it.
  log_error("two\nlines stay one entry");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "calmora: warning: could not save lan-sync.json\n"
            "calmora: error: two\nlines stay one entry\n");
}

TEST(Log, LinesBelowTheThresholdAreLeftOut) {
  // The expected output holds only for the threshold Info, which lets info lines themselves
  // through.
  if (log_threshold() != LogLevel::Info) GTEST_SKIP() << "CALMORA_LOG sets another threshold";
  ::testing::internal::CaptureStderr();
  log_debug("a routine end");
  log_info("shown");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "calmora: info: shown\n");
}

}  // namespace
}  // namespace calmora
