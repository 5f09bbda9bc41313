#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "blocker/locations.h"
#include "blocker/policy.h"
#include "blocker/served_time.h"

namespace calmora::blocker {

// The process's current policy and the sequences that change it. apply_policy
// and lift_policy hold the blocker lock throughout; the policy lock is taken
// inside it only to copy, replace or clear the current policy.

// The answer of set_block_policy and block_status.
struct BlockStatus {
  bool active = false;
  bool strict = false;
  bool locked = false;
  std::uint64_t ends_at = 0;
  std::vector<std::string> apps;
  std::vector<std::string> domains;
  std::map<std::string, std::uint32_t> closed;
  bool browser_policy_ready = false;
};

std::optional<Policy> current_policy();
// The current policy's served time, counted up to now.
std::optional<ServedTime> current_served_time();

// Makes the policy current: browser entries, guard, file, enforcement thread.
void apply_policy(const BlockerLocations& locations, Policy policy);

// Undoes the policy and clears the current one: browser entries, guard, file.
void lift_policy(const BlockerLocations& locations, const Policy& policy);

// The enforcement thread's look at the current policy: lifts it once its time
// is up (see is_expired), else answers it, and writes its served time to its
// file each minute.
std::optional<Policy> policy_in_force(const BlockerLocations& locations);

// The enforcement thread's lift at expiry: only while `expired` is still the
// current policy, so that a policy set meanwhile is not lifted in its place.
void lift_expired_policy(const BlockerLocations& locations, const Policy& expired);

BlockStatus build_block_status(const BlockerLocations& locations);

// The command bodies.
BlockStatus set_block_policy(const BlockerLocations& locations, const std::vector<std::string>& apps,
                             const std::vector<std::string>& domains, std::uint64_t ends_at, bool strict);
// True when no policy is left in force, false when a locked policy refused.
bool clear_block_policy(const BlockerLocations& locations, bool force);

// After the site-blocking set-up: writes the current policy's domains into the
// browser files anew, in place of what it wrote before.
void reapply_to_browsers(const BlockerLocations& locations);

// How often the enforcement thread closed each application or its tabs.
// `matched` is what named it blocked: the app, or for a tab the site's keyword
// (empty means the name itself).
void count_close(const std::string& name, const std::string& matched = {});
std::map<std::string, std::uint32_t> closed_counts();

// Told of every counted close, on the enforcement thread, with the name it was
// counted under and what matched; an empty listener stops the telling.
using CloseListener = std::function<void(const std::string& name, const std::string& matched)>;
void set_close_listener(CloseListener listener);

}  // namespace calmora::blocker
