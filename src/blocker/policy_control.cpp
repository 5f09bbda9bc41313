#include "blocker/policy_control.h"

#include <mutex>

#include "blocker/enforcement.h"
#include "blocker/guard.h"
#include "blocker/normalise.h"
#include "blocker/policy_file.h"
#include "blocker/site_blocking.h"

namespace calmora::blocker {

namespace {

// Process-wide and never destroyed, so the detached enforcement thread can
// still reach it while the process ends.
struct BlockerState {
  std::mutex blocker_lock;  // always taken before policy_lock
  std::mutex policy_lock;
  std::optional<Policy> current;
  std::mutex closed_lock;  // never held together with another lock
  std::map<std::string, std::uint32_t> closed;
  std::mutex listener_lock;  // taken alone, and held while the listener runs
  CloseListener close_listener;
};

BlockerState& state() {
  static auto* shared = new BlockerState();
  return *shared;
}

void set_current(std::optional<Policy> policy) {
  std::lock_guard guard(state().policy_lock);
  state().current = std::move(policy);
}

// The lift itself; the caller holds the blocker lock.
void lift_holding_blocker_lock(const BlockerLocations& locations, const Policy& policy) {
  remove_written_entries(locations, policy.written);
  sweep_browser_entries(locations, policy.domains);
  remove_guard(locations);
  delete_policy_file(locations);
  set_current(std::nullopt);
}

}  // namespace

std::optional<Policy> current_policy() {
  std::lock_guard guard(state().policy_lock);
  return state().current;
}

void apply_policy(const BlockerLocations& locations, Policy policy) {
  std::lock_guard guard(state().blocker_lock);
  remove_written_entries(locations, policy.written);
  sweep_browser_entries(locations, {});
  policy.written = write_browser_entries(locations, policy.domains);
  install_guard(locations, policy.strict);
  write_policy_file(locations, policy);
  // Browsers watch their policy folders; there is nothing to refresh.
  set_current(std::move(policy));
  start_enforcement();
}

void lift_policy(const BlockerLocations& locations, const Policy& policy) {
  std::lock_guard guard(state().blocker_lock);
  lift_holding_blocker_lock(locations, policy);
}

void lift_expired_policy(const BlockerLocations& locations, const Policy& expired) {
  std::lock_guard guard(state().blocker_lock);
  if (current_policy() != expired) return;
  lift_holding_blocker_lock(locations, expired);
}

BlockStatus build_block_status(const BlockerLocations& locations) {
  auto policy = current_policy();
  auto counts = closed_counts();
  BlockStatus status;
  status.browser_policy_ready = probe_policy_keys(locations);
  status.closed = std::move(counts);
  if (!policy) return status;
  auto now = now_ms();
  status.active = is_active(*policy, now);
  status.strict = policy->strict;
  status.locked = is_locked(*policy, now);
  status.ends_at = policy->ends_at;
  status.apps = policy->apps;
  status.domains = policy->domains;
  return status;
}

BlockStatus set_block_policy(const BlockerLocations& locations, const std::vector<std::string>& apps,
                             const std::vector<std::string>& domains, std::uint64_t ends_at, bool strict) {
  Policy policy;
  policy.apps = normalise_app_names(apps, own_executable_name(locations));
  policy.domains = normalise_domains(domains);
  policy.ends_at = ends_at;
  policy.strict = strict;
  if (auto previous = current_policy()) {
    policy.written = previous->written;
  } else if (auto stored = read_policy_file(locations)) {
    policy.written = stored->written;
  }
  {
    std::lock_guard guard(state().closed_lock);
    state().closed.clear();
  }
  apply_policy(locations, std::move(policy));
  return build_block_status(locations);
}

bool clear_block_policy(const BlockerLocations& locations, bool force) {
  auto policy = current_policy();
  if (!policy) policy = read_policy_file(locations);
  if (!policy) {
    remove_guard(locations);
    return true;
  }
  if (policy->strict && !force && now_ms() < policy->ends_at) return false;
  lift_policy(locations, *policy);
  return true;
}

void reapply_to_browsers(const BlockerLocations& locations) {
  std::lock_guard guard(state().blocker_lock);
  auto policy = current_policy();
  if (!policy) return;
  remove_written_entries(locations, policy->written);
  policy->written = write_browser_entries(locations, policy->domains);
  write_policy_file(locations, *policy);
  set_current(std::move(policy));
}

void count_close(const std::string& name, const std::string& matched) {
  {
    std::lock_guard guard(state().closed_lock);
    ++state().closed[name];
  }
  std::lock_guard guard(state().listener_lock);
  if (state().close_listener) state().close_listener(name, matched.empty() ? name : matched);
}

void set_close_listener(CloseListener listener) {
  std::lock_guard guard(state().listener_lock);
  state().close_listener = std::move(listener);
}

std::map<std::string, std::uint32_t> closed_counts() {
  std::lock_guard guard(state().closed_lock);
  return state().closed;
}

}  // namespace calmora::blocker
