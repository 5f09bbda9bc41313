#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "common/log.h"
#include "lan/clock.h"

namespace calmora::lan {

// The failures of single connections (accept, read, write), logged so that
// they are seen, yet at most kMostLinesPerMinute a minute: a peer on the
// network must not be able to flood the log. The first line after a full
// minute says how many lines it left out.
class ConnectionFailureLog {
 public:
  static constexpr std::size_t kMostLinesPerMinute = 20;

  explicit ConnectionFailureLog(const Clock& clock) : clock_(clock) {}

  void report(LogLevel level, std::string_view message);

 private:
  std::mutex lock_;
  const Clock& clock_;
  std::int64_t minute_started_at_ = 0;
  std::size_t written_ = 0;
  std::size_t left_out_ = 0;
};

}  // namespace calmora::lan
