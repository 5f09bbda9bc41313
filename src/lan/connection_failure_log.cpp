/*
 * Counts the lines written in a one-minute window and drops the rest.
 */
#include "lan/connection_failure_log.h"

#include <string>

namespace calmora::lan {

namespace {
constexpr std::int64_t kMinuteMs = 60000;
}  // namespace

void ConnectionFailureLog::report(LogLevel level, std::string_view message) {
  if (level < log_threshold()) return;
  std::lock_guard hold(lock_);
  const std::int64_t now = clock_.now_ms();
  // The window opens with a report, not on the clock's minute, so the count of dropped lines waits
  // for the next report.
  if (now - minute_started_at_ >= kMinuteMs) {
    if (left_out_ > 0) {
      log_warning(std::to_string(left_out_) + " more connection failures were not logged");
    }
    minute_started_at_ = now;
    written_ = 0;
    left_out_ = 0;
  }
  if (written_ >= kMostLinesPerMinute) {
    ++left_out_;
    return;
  }
  ++written_;
  log_line(level, message);
}

}  // namespace calmora::lan
