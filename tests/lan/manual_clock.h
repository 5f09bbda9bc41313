#pragma once

#include <atomic>

#include "lan/clock.h"

namespace calmora::lan::testing {

// A clock that stands still until the test moves it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t start_ms = 1714566896789) : now_(start_ms) {}

  std::int64_t now_ms() const override { return now_.load(); }

  // Timers look again every few milliseconds of real time.
  std::chrono::milliseconds wait_before_checking(std::int64_t deadline_ms) const override {
    return now_.load() >= deadline_ms ? std::chrono::milliseconds(0) : std::chrono::milliseconds(5);
  }

  void advance(std::int64_t ms) { now_ += ms; }

 private:
  std::atomic<std::int64_t> now_;
};

}  // namespace calmora::lan::testing
