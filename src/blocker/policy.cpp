#include "blocker/policy.h"

#include <chrono>

namespace calmora::blocker {

std::uint64_t now_ms() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

bool is_active(const Policy& policy, std::uint64_t now) { return policy.ends_at == 0 || now < policy.ends_at; }

bool is_expired(const Policy& policy, std::uint64_t now) { return !is_active(policy, now); }

bool is_locked(const Policy& policy, std::uint64_t now) { return policy.strict && now < policy.ends_at; }

}  // namespace calmora::blocker
