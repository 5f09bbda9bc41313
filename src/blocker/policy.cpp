/*
 * Turns the system's wall clock into an unsigned millisecond count, which jumps whenever that
 * clock is changed.
 */
#include "blocker/policy.h"

#include <chrono>

namespace calmora::blocker {

std::uint64_t now_ms() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace calmora::blocker
