/*
 * Reads the system clock in milliseconds and turns a deadline into a wait.
 */
#include "lan/clock.h"

#include <algorithm>

namespace calmora::lan {

std::int64_t SystemClock::now_ms() const {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

std::chrono::milliseconds SystemClock::wait_before_checking(std::int64_t deadline_ms) const {
  // A deadline that has already passed gives 0 instead of a negative wait.
  return std::chrono::milliseconds(std::max<std::int64_t>(0, deadline_ms - now_ms()));
}

}  // namespace calmora::lan
