/*
 * Settles what becomes of the block policy on file when a process starts up or a maintenance run
 * is made. Each entry point reads the policy first; with none it clears what an earlier one left
 * behind. Otherwise the served time, counted up to now, decides whether the policy is lifted or
 * stays.
 */
#include "blocker/recovery.h"

#include "platform/guard.h"
#include "blocker/locations.h"
#include "blocker/policy_control.h"
#include "blocker/policy_file.h"
#include "blocker/served_time.h"
#include "platform/site_blocking.h"

namespace calmora::blocker {

namespace {
// No policy on file: whatever a lost or unreadable file left behind goes.
void clean_up_leftovers(const BlockerLocations& locations) {
  remove_guard(locations);
  sweep_browser_entries(locations, {});
  delete_served_time_file(locations);
}

// Whether the stored policy's time is up, by the rule every lift for expiry follows.
bool stored_policy_expired(const BlockerLocations& locations, const Policy& policy) {
  return is_expired(policy, now_ms(), stored_served_time(locations, policy));
}
}  // namespace

int uninstall_check() {
  auto locations = current_locations();
  auto policy = read_policy_file(locations);
  if (!policy) {
    clean_up_leftovers(locations);
    return 0;
  }
  // Exit code 1 reports a lock and leaves the policy in place. A policy that is not strict, or has
  // no end, is lifted here even though its time is not up.
  if (is_locked(*policy, now_ms(), stored_served_time(locations, *policy))) return 1;
  lift_policy(locations, *policy);
  return 0;
}

int cleanup_run() {
  auto locations = current_locations();
  auto policy = read_policy_file(locations);
  if (!policy) {
    clean_up_leftovers(locations);
  } else if (stored_policy_expired(locations, *policy)) {
    lift_policy(locations, *policy);
  }
  return 0;
}

ResumeDecision resume_run() {
  auto locations = current_locations();
  auto policy = read_policy_file(locations);
  if (!policy) {
    clean_up_leftovers(locations);
    return ResumeDecision::EndProcess;
  }
  // A policy without an end never expires, so it leads to StartApplication.
  if (!stored_policy_expired(locations, *policy)) return ResumeDecision::StartApplication;
  lift_policy(locations, *policy);
  return ResumeDecision::EndProcess;
}

void restore_at_startup() {
  auto locations = current_locations();
  auto policy = read_policy_file(locations);
  if (!policy) {
    // Unlike the maintenance runs, this leaves the guard and the served time file alone.
    sweep_browser_entries(locations, {});
  } else if (!stored_policy_expired(locations, *policy)) {
    apply_policy(locations, std::move(*policy));
  } else {
    lift_policy(locations, *policy);
  }
}

}  // namespace calmora::blocker
