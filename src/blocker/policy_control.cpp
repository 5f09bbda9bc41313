/*
 * Takes a block through its life: set, put in force, counted, reported and lifted. A new policy is
 * normalised, written to the browsers, the guard and the files, and only then published as
 * current; a lift clears those places before the published copy. Readers work on copies taken
 * under the short policy lock, while the blocker lock spans a whole change. Code that decides from
 * a copy and then writes on the enforcement thread's behalf checks, once it holds the blocker
 * lock, that the policy is still current.
 */
#include "blocker/policy_control.h"

#include <mutex>

#include "blocker/enforcement.h"
#include "platform/guard.h"
#include "blocker/normalise.h"
#include "blocker/policy_file.h"
#include "blocker/served_time.h"
#include "platform/site_blocking.h"
#include "platform/boot_clock.h"

namespace calmora::blocker {

namespace {

// Process-wide and never destroyed, so the detached enforcement thread can
// still reach it while the process ends.
struct BlockerState {
  std::mutex blocker_lock;  // always taken before policy_lock
  std::mutex policy_lock;
  // Replaced together with `served` in set_current, so a reader never pairs one policy with the
  // count of another.
  std::optional<Policy> current;
  std::optional<ServedTime> served;  // of `current`, when it has an end
  std::mutex closed_lock;            // never held together with another lock
  std::map<std::string, std::uint32_t> closed;
  std::mutex listener_lock;  // taken alone, and held while the listener runs
  CloseListener close_listener;
};

BlockerState& state() {
  static auto* shared = new BlockerState();
  return *shared;
}

void set_current(std::optional<Policy> policy, std::optional<ServedTime> served) {
  std::lock_guard guard(state().policy_lock);
  state().current = std::move(policy);
  state().served = std::move(served);
}

// Copies both under one lock so that they belong together. The copies may be out of date by the
// time the caller acts on them.
std::pair<std::optional<Policy>, std::optional<ServedTime>> current_with_served_time() {
  std::lock_guard guard(state().policy_lock);
  return {state().current, state().served};
}

// The served time a policy goes on with when it is applied: its own served
// time when it is in force already (a re-apply) or on file (a restart),
// otherwise a fresh count.
std::optional<ServedTime> served_time_for(const BlockerLocations& locations, const Policy& policy) {
  if (policy.ends_at == 0) return std::nullopt;
  auto now = platform::read_boot_clock();
  auto [current, earlier] = current_with_served_time();
  // The end time identifies a count: one for another end is passed over, first in memory, then on
  // file. A policy with a changed end therefore starts afresh.
  if (!earlier || earlier->ends_at != policy.ends_at) earlier = read_served_time_file(locations);
  if (earlier && earlier->ends_at == policy.ends_at) return served_until(*earlier, now);
  return start_serving(policy.ends_at, now_ms(), now);
}

// The lift itself; the caller holds the blocker lock.
void lift_holding_blocker_lock(const BlockerLocations& locations, const Policy& policy) {
  remove_written_entries(locations, policy.written);
  sweep_browser_entries(locations, policy.domains);
  remove_guard(locations);
  delete_policy_file(locations);
  delete_served_time_file(locations);
  // Cleared last, so other threads still see the policy as current while the steps above run.
  set_current(std::nullopt, std::nullopt);
}

// Writes the served time of the policy while it is still the current one.
void keep_served_time(const BlockerLocations& locations, const Policy& policy, const ServedTime& served) {
  std::lock_guard guard(state().blocker_lock);
  // The caller counted without the lock, so the policy may have been replaced or lifted since;
  // writing then would put back the served time of a block that is gone. The comparison covers
  // `written` as well.
  if (current_policy() != policy) return;
  write_served_time_file(locations, served);
  set_current(policy, served);
}

}  // namespace

std::optional<Policy> current_policy() {
  std::lock_guard guard(state().policy_lock);
  return state().current;
}

void apply_policy(const BlockerLocations& locations, Policy policy) {
  std::lock_guard guard(state().blocker_lock);
  // At this point `written` still names the entries of the block before, carried over by
  // set_block_policy. They must go before the list is overwritten with the new ones.
  remove_written_entries(locations, policy.written);
  sweep_browser_entries(locations, {});
  policy.written = write_browser_entries(locations, policy.domains);
  install_guard(locations, policy.strict);
  // Written after `written` is filled in, so that a later process can read from the file which
  // entries to remove.
  write_policy_file(locations, policy);
  // Must run before set_current, because it looks for the count of the policy that is still
  // current.
  auto served = served_time_for(locations, policy);
  if (served) {
    write_served_time_file(locations, *served);
  } else {
    delete_served_time_file(locations);
  }
  // Browsers watch their policy folders; there is nothing to refresh.
  set_current(std::move(policy), std::move(served));
  // Comes last, so that a thread started here finds the policy already current.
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

std::optional<ServedTime> current_served_time() {
  auto [policy, served] = current_with_served_time();
  if (!served) return std::nullopt;
  return served_until(*served, platform::read_boot_clock());
}

std::optional<Policy> policy_in_force(const BlockerLocations& locations) {
  auto [policy, served] = current_with_served_time();
  if (!policy) return std::nullopt;
  std::optional<ServedTime> counted;
  if (served) counted = served_until(*served, platform::read_boot_clock());
  if (is_expired(*policy, now_ms(), counted)) {
    lift_expired_policy(locations, *policy);
    return std::nullopt;
  }
  // `served` stays at the last saved count until keep_served_time replaces it, so this measures
  // the time since that save. Were the period 60000 and the saved count 120000, a look at 179999
  // would write nothing and one at 180000 would.
  if (counted && counted->served_ms >= served->served_ms + kServedTimeWritePeriod) {
    keep_served_time(locations, *policy, *counted);
  }
  return policy;
}

BlockStatus build_block_status(const BlockerLocations& locations) {
  auto [policy, served] = current_with_served_time();
  auto counts = closed_counts();
  BlockStatus status;
  status.browser_policy_ready = probe_policy_keys(locations);
  status.closed = std::move(counts);
  // Without a policy the answer still carries the close counts and the browser readiness; the rest
  // keeps its defaults.
  if (!policy) return status;
  auto now = now_ms();
  // Counted up to now once, so that `active` and `locked` are judged by the same figure.
  if (served) served = served_until(*served, platform::read_boot_clock());
  status.active = is_active(*policy, now, served);
  status.strict = policy->strict;
  status.locked = is_locked(*policy, now, served);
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
  // The caller names only apps and domains, so the entries already in the browsers are taken from
  // the policy in memory or, after a restart, from the file. Without them apply_policy would not
  // know what to remove.
  if (auto previous = current_policy()) {
    policy.written = previous->written;
  } else if (auto stored = read_policy_file(locations)) {
    policy.written = stored->written;
  }
  {
    // The counts start again with each block that is set. The inner scope releases this lock
    // before apply_policy takes the blocker lock.
    std::lock_guard guard(state().closed_lock);
    state().closed.clear();
  }
  apply_policy(locations, std::move(policy));
  return build_block_status(locations);
}

bool clear_block_policy(const BlockerLocations& locations, bool force) {
  auto policy = current_policy();
  auto served = current_served_time();
  if (!policy) {
    // A policy that is on file but not yet current counts as well, with its own served time, so a
    // restart does not open a locked block.
    policy = read_policy_file(locations);
    if (policy) served = stored_served_time(locations, *policy);
  }
  if (!policy) {
    // Even with nothing to lift, a guard may still be installed.
    remove_guard(locations);
    return true;
  }
  if (!force && is_locked(*policy, now_ms(), served)) return false;
  lift_policy(locations, *policy);
  return true;
}

void reapply_to_browsers(const BlockerLocations& locations) {
  std::lock_guard guard(state().blocker_lock);
  auto [policy, served] = current_with_served_time();
  if (!policy) return;
  remove_written_entries(locations, policy->written);
  policy->written = write_browser_entries(locations, policy->domains);
  // The file must record the new entries, or a later process would try to remove the old ones. The
  // served time goes on unchanged.
  write_policy_file(locations, *policy);
  set_current(std::move(policy), std::move(served));
}

void count_close(const std::string& name, const std::string& matched) {
  {
    std::lock_guard guard(state().closed_lock);
    ++state().closed[name];
  }
  // Held during the call, so once set_close_listener returns, the earlier listener is no longer
  // running. A listener must therefore not call set_close_listener or count_close, which would
  // lock this mutex again on the same thread.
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
